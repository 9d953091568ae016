// Whole saves out and back in: every table survives the trip, and a document that
// is not a whole, untouched save changes nothing.
#include "platform/storage/save_transfer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/prefs.h"
#include "tests/harness/program.h"
#include "platform/storage/sqlite_prefs.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempFolder;

// Exports a store to a JSON document, imports that document elsewhere and compares the two stores,
// first through ExportSave and ImportSave and then through the built program's own options.
// MakeStore supplies a store with preferences and one extra table. Tables cuts an export down to
// its "tables" part, so stores are compared by content and not by file bytes. The refusal cases
// start from one good export and spoil it, with the checksum worked out again where the target is
// a check of the content itself.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ASSERT_EQ needs a function that returns void. A failed one leaves only this helper, with the
// failure recorded, and the caller runs on.
void Exec(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
  sqlite3_close(h);
}

// A store as the game leaves it: preferences of each kind and a table of its own.
fs::path MakeStore(const fs::path& dir) {
  fs::path db = dir / "prefs.db";
  {
    // The block ends this store's life before Exec opens the same file on a connection of its own.
    PrefStore prefs(SqlitePrefBackend::Open(db.string(), nullptr));
    prefs.SetInt("TotalCoins", 1250);
    prefs.SetFloat("Volume", 0.35f);
    // Text outside ASCII, quotes and a newline: each has to get through JSON escaping and back
    // unchanged.
    prefs.SetString("Tagname", "新手 \"quoted\"\n");
    prefs.SetInt("Multi-Velmira", 1);
  }
  // The rows hold a blob with a zero byte in it, an empty blob beside a NULL text, and 0.1, which
  // has no exact binary form, so the comparison of exports covers values that are easily bent on
  // the way.
  Exec(db,
       "CREATE TABLE looks (scene TEXT NOT NULL, slot INTEGER NOT NULL, code TEXT, picture BLOB, weight REAL,"
       " PRIMARY KEY (scene, slot));"
       "INSERT INTO looks VALUES ('Velmira', 1, 'A1B2', x'00FF10', 2.0), ('Velmira', 2, NULL, x'', 0.1);");
  return db;
}

// Returned by value, so the part is copied before the parsed document it sits in is destroyed.
json Tables(const fs::path& exported) { return json::parse(Slurp(exported))["tables"]; }

TEST(SaveTransferTest, EveryTableComesBackAsItWasWithTheOldStoreKeptBeside) {
  TempFolder a, b;
  fs::path from = MakeStore(a.path), file = a.path / "save.json";
  save::Outcome out = save::ExportSave(from.string(), file.string());
  ASSERT_TRUE(out.ok) << out.message;

  // The target already holds another value for TotalCoins and a key the export lacks. An import
  // that merged would leave OnlyHere behind; one that replaces the store does not.
  fs::path to = b.path / "prefs.db";
  { PrefStore old(SqlitePrefBackend::Open(to.string(), nullptr)); old.SetInt("TotalCoins", 7); old.SetInt("OnlyHere", 1); }
  save::Outcome in = save::ImportSave(to.string(), file.string());
  ASSERT_TRUE(in.ok) << in.message;

  PrefStore now(SqlitePrefBackend::Open(to.string(), nullptr));
  EXPECT_EQ(now.GetInt("TotalCoins"), 1250);
  EXPECT_FLOAT_EQ(now.GetFloat("Volume"), 0.35f);
  EXPECT_EQ(now.GetString("Tagname"), "新手 \"quoted\"\n");
  EXPECT_FALSE(now.HasKey("OnlyHere"));
  // PrefStore reads preferences by key and does not show the looks table, so the imported store is
  // exported again and the two exports are compared.
  ASSERT_TRUE(save::ExportSave(to.string(), (b.path / "again.json").string()).ok);
  EXPECT_EQ(Tables(b.path / "again.json"), Tables(file));  // the extra table too: blobs, nulls, reals

  // Asserted, because the next line opens this path as a store.
  ASSERT_FALSE(in.backup.empty());
  PrefStore kept(SqlitePrefBackend::Open(in.backup, nullptr));
  EXPECT_EQ(kept.GetInt("TotalCoins"), 7);
  EXPECT_EQ(kept.GetInt("OnlyHere"), 1);
}

// Each damaged document is refused, names what is wrong, and leaves the store and its folder as they were.
TEST(SaveTransferTest, AnythingButAWholeUntouchedSaveIsRefusedAndChangesNothing) {
  TempFolder a;
  fs::path from = MakeStore(a.path), file = a.path / "good.json";
  ASSERT_TRUE(save::ExportSave(from.string(), file.string()).ok);
  const std::string good = Slurp(file);
  // Parses the good text afresh on each call, so changes do not add up from case to case. The
  // checksum is taken of the compact dump of "tables" alone, which is why the case that only
  // raises the version needs no new one.
  auto resigned = [&](const std::function<void(json&)>& change) {
    json d = json::parse(good);
    change(d["tables"]);
    // A hand-made file can carry a right checksum; what it holds must still be safe.
    d["checksum"] = save::ChecksumOf(d["tables"].dump());
    return d.dump();
  };
  struct Case {
    const char* name;
    std::string text;
    // A part of the expected message, searched for anywhere in it.
    const char* says;
  };
  std::string changed = good;
  // Four digits replace four, so the text still parses and has its full length; only the old
  // checksum gives it away. Were 1250 not in the text, replace would throw out_of_range.
  changed.replace(changed.find("1250"), 4, "9999");
  // The looks table has five columns, so the false layouts also name five (a to e) and a column
  // count cannot be what refuses them. The short row loses its slot and is left with four values;
  // the bad blob goes into index 3, the picture.
  const std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2), "cut short"},
      {"not json", "PK\x03\x04 zip bytes", "not a whole JSON document"},
      {"a number past any double", R"({"format": "velmira save", "version": 1e400})", "number too large"},
      {"foreign json", R"({"name": "another game", "tables": {}})", "not a Velmira save"},
      {"newer version", [&] { json d = json::parse(good); d["version"] = 2; return d.dump(); }(), "newer version"},
      {"a value changed", changed, "checksum"},
      {"no prefs", resigned([](json& t) { t.erase("prefs"); }), "no preferences table"},
      {"sql after the layout",
       resigned([](json& t) { t["looks"]["schema"] = "CREATE TABLE looks (a, b, c, d, e); DELETE FROM prefs;"; }),
       "not one plain CREATE TABLE"},
      {"a trigger for a layout",
       resigned([](json& t) { t["looks"]["schema"] = "CREATE TRIGGER looks AFTER INSERT ON prefs BEGIN SELECT 1; END"; }),
       "not one plain CREATE TABLE"},
      {"a table of another name", resigned([](json& t) { t["looks"]["schema"] = "CREATE TABLE other (a, b, c, d, e)"; }),
       "CREATE TABLE statement of that table"},
      {"a short row", resigned([](json& t) { t["looks"]["rows"][0].erase(1); }), "does not have 5 values"},
      {"a bad blob", resigned([](json& t) { t["looks"]["rows"][0][3] = json{{"blob", "@@@"}}; }), "no stored kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder b;
    fs::path store = MakeStore(b.path), bad = b.path / "bad.json";
    // The temporary stream is closed at the end of this statement, so the import finds the whole
    // text on disk.
    std::ofstream(bad, std::ios::binary) << c.text;
    // Exported before the folder is listed, so before.json counts among the files that were there;
    // after.json comes later and has to be taken out of the second listing.
    ASSERT_TRUE(save::ExportSave(store.string(), (b.path / "before.json").string()).ok);
    std::set<fs::path> filesBefore;
    for (auto& e : fs::directory_iterator(b.path)) filesBefore.insert(e.path());

    save::Outcome r = save::ImportSave(store.string(), bad.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("nothing was changed"), std::string::npos) << r.message;

    ASSERT_TRUE(save::ExportSave(store.string(), (b.path / "after.json").string()).ok);
    EXPECT_EQ(Tables(b.path / "after.json"), Tables(b.path / "before.json"));
    std::set<fs::path> filesAfter;
    for (auto& e : fs::directory_iterator(b.path)) filesAfter.insert(e.path());
    filesAfter.erase(b.path / "after.json");
    EXPECT_EQ(filesAfter, filesBefore);  // no backup, no scratch file left
  }
}

TEST(SaveTransferTest, ThereIsNothingToExportFromAFolderWithoutASave) {
  TempFolder a;
  save::Outcome r = save::ExportSave((a.path / "prefs.db").string(), (a.path / "out.json").string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("no saved game"), std::string::npos);
  // A refused export must not leave a file behind that could be taken for a save.
  EXPECT_FALSE(fs::exists(a.path / "out.json"));
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

using testing::ProgramExit;
using testing::RunCommand;
using testing::ShellWord;

// HOME and the data folder both lie in the test's own folder, and timeout ends a run that hangs.
// The store goes one level down, in "data", apart from the documents the test writes beside it.
// args reaches the shell as it is, so callers quote their paths with ShellWord.
ProgramExit Velmira(const fs::path& data, const std::string& args) {
  return RunCommand("env HOME=" + ShellWord(data.string()) + " XDG_DATA_HOME= timeout 60 " + ShellWord(VELMIRA_BINARY) +
                    " --headless --data-dir " + ShellWord((data / "data").string()) + " " + args);
}

// The result is already quoted for the shell; quoting it again would spoil the path.
std::string Script(const char* name) { return ShellWord(std::string(VELMIRA_SCRIPTS_DIR) + "/" + name); }

// A played game moved to a fresh folder by the program's own options; a cut-short copy is refused there.
TEST(SaveTransferProgramTest, APlayedSaveMovesToAFreshFolderAndACutShortOneIsRefused) {
  TempFolder a, b;
  ASSERT_EQ(Velmira(a.path, "--script " + Script("free_mode_dressed.script")).code, 0);
  const fs::path file = a.path / "exported.json";
  ProgramExit out = Velmira(a.path, "--export-save " + ShellWord(file.string()));
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_NE(out.out.find("Exported"), std::string::npos);

  ProgramExit in = Velmira(b.path, "--import-save " + ShellWord(file.string()));
  ASSERT_EQ(in.code, 0) << in.err;
  const std::string dumpA = Velmira(a.path, "--script " + Script("save_transfer/dump.script")).out;
  const std::string dumpB = Velmira(b.path, "--script " + Script("save_transfer/dump.script")).out;
  // Two empty dumps would be equal too, so the first must be seen to hold a preference before the
  // comparison means anything.
  EXPECT_NE(dumpA.find("\"TotalCoins\""), std::string::npos);
  EXPECT_EQ(dumpB, dumpA);

  const fs::path cut = a.path / "cut.json";
  // Without its last 40 bytes the document's outermost object is never closed.
  std::ofstream(cut, std::ios::binary) << Slurp(file).substr(0, fs::file_size(file) - 40);
  ProgramExit refused = Velmira(b.path, "--import-save " + ShellWord(cut.string()));
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("cut short"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
  // The earlier import is still in place after the refusal, so the dump is the same as before.
  EXPECT_EQ(Velmira(b.path, "--script " + Script("save_transfer/dump.script")).out, dumpA);
}

}  // namespace
}  // namespace vel
