// Remote settings fetched from an address and kept in the data folder.
//
// At construction the last good document, <data-dir>/cache/remote_settings.json,
// is read (before the first frame, so the first reads already answer from it); a
// damaged one is renamed remote_settings.json.damaged-<unix time> (never deleted)
// and the defaults answer. Fetch() asks the address (none: every read answers from
// the cache or its default); the answer is checked and written to the cache
// (temporary file, then rename) on a background thread, and Pump() hands it to the
// reads, bumps the generation and tells the listeners. A bad answer (not JSON,
// too large, too deep, not an object) or a failed fetch is logged and changes
// nothing.
#pragma once
#include <future>
#include <memory>
#include <string>

#include "platform/remote/remote_settings.h"
#include "platform/web/web.h"

namespace vel::remote {

class CachedRemoteSettings : public RemoteSettings {
 public:
  enum class Source { Defaults, Cache, Fetched };

  CachedRemoteSettings(std::string dataDir, std::string url, std::shared_ptr<web::WebRequests> web,
                       DocumentLimits limits = {}, web::Limits fetchLimits = {});
  ~CachedRemoteSettings() override;  // stops a fetch under way; waits for a cache write

  // The address the next Fetch() asks (empty: none).
  void SetUrl(std::string url) { url_ = std::move(url); }
  // Starts a fetch; nothing when there is no address or a fetch is under way.
  void Fetch();
  void Pump() override;

  Source source() const { return source_; }
  bool fetching() const { return request_ != 0 || job_.valid(); }
  const std::string& cacheFile() const { return cacheFile_; }

 private:
  struct Outcome {
    std::shared_ptr<const Document> doc;
    std::string bad;         // why the document was refused
    std::string cacheError;  // why it could not be kept
  };
  void LoadCache();
  void Fetched(const web::Response& r);

  std::string cacheFile_, url_;
  std::shared_ptr<web::WebRequests> web_;
  DocumentLimits limits_;
  web::Limits fetchLimits_;
  Source source_ = Source::Defaults;
  web::RequestId request_ = 0;
  std::string fetchedFrom_;  // the loggable address of the fetch under way
  std::future<Outcome> job_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks check it
};

}  // namespace vel::remote
