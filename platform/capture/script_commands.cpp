/*
 * Registers one script row that passes when the game has saved a PNG in or below a data subfolder.
 * Its handler searches the disk, picks the newest match and returns an empty string for success or
 * a message for failure.
 */
#include "platform/capture/script_commands.h"

#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "engine/parse.h"
#include "platform/capture/png.h"

namespace vel::capture {

namespace {

std::string ExpectPicture(const ScriptLine& l) {
  const auto& w = l.words;
  if ((w.size() != 3 && w.size() != 4) || (w.size() == 4 && w[3] != "varied")) return l.Usage();
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(l.engine.device->persistentDataPath) / w[2];
  std::error_code ec;
  fs::path newest;
  fs::file_time_type when{};
  // A missing folder sets `ec` instead of throwing, so the loop is skipped and the answer is "no
  // picture".
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".png" && (newest.empty() || it->last_write_time(ec) > when)) {
      newest = it->path();
      when = it->last_write_time(ec);
    }
  if (newest.empty()) return "no picture in " + Quoted(w[2]);
  Picture p;
  if (!ReadPng(newest.string(), p)) return Quoted(newest.filename().string()) + " is not a picture the game wrote";
  if (w.size() == 4) {
    // The first pixel that differs from pixel (0, 0) settles it; a picture of a single pixel
    // counts as one colour.
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.At(x, y) != p.At(0, 0)) return {};
    return Quoted(newest.filename().string()) + " is all one colour";
  }
  return {};
}

}  // namespace

std::vector<ScriptCommand> PictureScriptCommands() {
  return {{"expect picture", "expect picture FOLDER [varied]", 0, ExpectPicture,
           "Holds when a PNG lies in FOLDER of the data folder (or below it); with `varied`,\n"
           "when the newest of them is not all one colour."}};
}

}  // namespace vel::capture
