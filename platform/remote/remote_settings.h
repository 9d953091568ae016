// Remote settings: typed reads with defaults from a JSON object the game fetches.
// A read never blocks and never fails: a key that is missing, or of another type
// than asked for, answers the default (the wrong type logged once by name); the
// other keys are unaffected.
//
// This header is what the game sees (no libcurl, no file access). The program
// provides CachedRemoteSettings (cached_remote_settings.h); tests provide
// FixedRemoteSettings (fixed_remote_settings.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {
class Engine;
}

namespace vel::remote {

// A checked document; what it holds is private to remote_settings.cpp.
class Document;

struct DocumentLimits {
  uint64_t maxBytes = 256 * 1024;
  int maxDepth = 32;  // nesting of objects and arrays, the top object counting 1
};

// The document `text` holds, or null with `why` set when it is not a JSON object
// within the limits. Depth is checked as the parser goes, so no nesting, however
// deep, reaches the stack. Safe on any thread.
std::shared_ptr<const Document> ParseDocument(std::string_view text, std::string& why,
                                              const DocumentLimits& limits = {});

class RemoteSettings {
 public:
  virtual ~RemoteSettings();

  int GetInt(std::string_view key, int fallback);
  bool GetBool(std::string_view key, bool fallback);
  float GetFloat(std::string_view key, float fallback);  // integers read as floats too
  std::string GetString(std::string_view key, const std::string& fallback);
  bool Has(std::string_view key) const;

  // Counts the documents taken over (the cached one at start-up included): a
  // reader that remembers it knows when to read again.
  uint64_t generation() const { return generation_; }
  // Called on the engine's thread each time a fresh document takes over.
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  size_t listenerCount() const { return listeners_.size(); }

  // Takes over finished background work (the frame hook calls it).
  virtual void Pump() = 0;

 protected:
  // Makes `doc` the one reads answer from; `announce` tells the listeners.
  void Adopt(std::shared_ptr<const Document> doc, bool announce);
  // A line in the engine's log (when there is an engine).
  static void Log(const std::string& line);

 private:
  // The value of `key` when it is a T; else the fallback, a wrong type logged once per document.
  template <class T>
  T Read(std::string_view key, T fallback, const char* wanted);
  std::shared_ptr<const Document> doc_;
  uint64_t generation_ = 0;
  std::set<std::string, std::less<>> reported_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

// Installs `settings` as the engine's RemoteSettings, pumped at the start of every frame.
void ProvideRemoteSettings(Engine& engine, std::shared_ptr<RemoteSettings> settings);

}  // namespace vel::remote
