// Moving a whole save between machines or folders: every table of the SQLite
// store (the preferences and anything else the game keeps there) as one JSON
// document with a format version and a checksum.
//
// An import is all-or-nothing: the document is checked whole and built into a
// scratch database first; only then is the store replaced, in one SQLite
// transaction, after a copy of it was written beside it. The table layouts the
// file carries are run only as single CREATE TABLE statements under an
// authorizer that allows nothing else, in the scratch database.
#pragma once
#include <string>

namespace vel::save {

constexpr int kFormatVersion = 1;
constexpr const char* kFormatName = "velmira save";
// The file the in-game settings panel reads and writes, in the data folder.
constexpr const char* kPanelFileName = "velmira-save.json";

struct Outcome {
  bool ok = false;
  std::string message;  // what was done, or what is wrong
  std::string backup;   // import: where the replaced store was kept
};

// The checksum a document carries: of the compact JSON text of its tables.
std::string ChecksumOf(const std::string& tablesText);

// Writes the store at `dbFile` to `outFile` (a temporary file renamed over it).
Outcome ExportSave(const std::string& dbFile, const std::string& outFile);

// Replaces the store at `dbFile` with the document in `inFile`, or changes nothing.
Outcome ImportSave(const std::string& dbFile, const std::string& inFile);

}  // namespace vel::save
