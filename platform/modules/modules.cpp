#include "platform/modules/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace vel::modules {

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void* Entry(const std::string& file, const char* symbol, std::string& error) {
  static std::mutex m;  // dlerror is per thread, but the first load should happen once
  std::lock_guard<std::mutex> lock(m);
  const std::string path = ProgramFolder() + "/" + file;
  // Bound lazily: binding all of SDL's libraries' symbols at once cost a window start
  // 3 to 9 ms of CPU. That every symbol is there is checked with LD_BIND_NOW in the tests.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    error = e ? e : "cannot load " + path;
    return nullptr;
  }
  void* entry = dlsym(handle, symbol);
  if (!entry) {
    const char* e = dlerror();
    error = e ? e : std::string("no ") + symbol + " in " + path;
  }
  return entry;
}

}  // namespace vel::modules
