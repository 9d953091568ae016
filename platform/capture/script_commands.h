// Play-script rows about pictures the game wrote (ScriptRunner::Add):
//   expect picture FOLDER [varied]   a PNG lies in FOLDER (inside the data folder,
//                                    subfolders too); `varied`: the newest is not
//                                    all one colour
#pragma once
#include <vector>

#include "engine/script.h"

namespace vel::capture {

std::vector<ScriptCommand> PictureScriptCommands();

}  // namespace vel::capture
