// Parts of the program kept in shared modules beside it (the desktop backend with
// SDL, the downloads with libcurl) and loaded the first time a run needs them, so
// a headless run maps none of their libraries. A module takes the engine's and the
// platform's code from the program itself (exported), so there is one engine.
#pragma once
#include <string>

namespace vel::modules {

// The entry point `symbol` of the module `file`, a file name looked up beside the
// program; null with `error` set when it cannot be loaded. Any thread; a module is
// loaded once and stays.
void* Entry(const std::string& file, const char* symbol, std::string& error);

// The folder of the running program.
std::string ProgramFolder();

}  // namespace vel::modules
