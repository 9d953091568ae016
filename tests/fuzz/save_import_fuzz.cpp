// libFuzzer over the save import (`--import-save`). The input is the file to
// import; when it is a JSON object with tables, every other input has its checksum
// made right first, so that the tables themselves are tried. Whatever it holds, a
// refusal says why and leaves the store's bytes as they were; an import replaces
// the store with exactly the document's tables (their columns and row counts), keeps
// the previous store readable beside it, and leaves no scratch file behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <string>

#include "platform/storage/save_transfer.h"
#include "tests/fuzz/fuzz_check.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace vel::save;

using vel::fuzz::Check;

namespace {


std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The tables of the store at `db`, as the export writes them.
json Tables(const fs::path& db, const fs::path& out) {
  Outcome o = ExportSave(db.string(), out.string());
  Check(o.ok);
  json doc = json::parse(Read(out), nullptr, false);
  Check(doc.is_object() && doc.contains("tables"));
  return doc["tables"];
}

struct Folder {
  fs::path root, db, input, exported;
  std::string pristine;  // the store's bytes before any import
  json pristineTables;
  Folder() {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    root = base / ("velmira-save-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "store");
    db = root / "store" / "prefs.db";
    input = root / "import.json";
    exported = root / "exported.json";
    sqlite3* h = nullptr;
    Check(sqlite3_open(db.c_str(), &h) == SQLITE_OK);
    Check(sqlite3_exec(h,
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                       "INSERT INTO prefs VALUES ('TotalCoins', 0, 120), ('PlayerName', 2, 'Ana');",
                       nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(h);
    pristine = Read(db);
    pristineTables = Tables(db, exported);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  static Folder f;
  std::string text(reinterpret_cast<const char*>(data), size);
  json doc = json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("tables") && size % 2 == 0) {
    doc["checksum"] = ChecksumOf(doc["tables"].dump());
    text = doc.dump();
  }
  Write(f.input, text);
  Outcome o = ImportSave(f.db.string(), f.input.string());
  Check(!o.message.empty());
  if (!o.ok) {
    Check(Read(f.db) == f.pristine && o.backup.empty());
  } else {
    json parsed = json::parse(text);
    const json& wanted = parsed["tables"];
    json now = Tables(f.db, f.exported);
    Check(now.size() == wanted.size());
    for (const auto& [name, t] : wanted.items()) {
      Check(now.contains(name));
      // The layout's text is as SQLite keeps it (normalised), its columns as written.
      Check(now[name]["columns"] == t["columns"]);
      Check(now[name]["rows"].size() == t["rows"].size());
    }
    Check(Tables(o.backup, f.exported) == f.pristineTables);
    Write(f.db, f.pristine);
  }
  // Nothing else is left beside the store.
  for (const auto& e : fs::directory_iterator(f.root / "store")) {
    if (e.path() == f.db) continue;
    Check(!o.backup.empty() && e.path() == o.backup);
    fs::remove(e.path());
  }
  return 0;
}
