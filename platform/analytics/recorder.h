// The analytics services of a run: every event is written at once, as one JSON
// line, to <folder>/engine.jsonl, design.jsonl or metrics.jsonl (flushed per line,
// so a kill loses at most the line being written), and, when an exporter is given,
// queued to be posted. What the exporter has not delivered is mirrored in
// <folder>/outbox.jsonl as it goes: each event appended when it is queued, the
// file rewritten whole when a post is settled and at a clean end. A run killed at
// any moment leaves every unposted event there (a batch whose answer it did not
// see may go twice rather than never); the next run with an exporter queues it
// first.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/log.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/otlp_exporter.h"

namespace vel {
class Engine;
}

namespace vel::analytics {

// Wall-clock seconds since the epoch, UTC: the times written and posted.
using WallSeconds = std::function<double()>;

class Recorder : public Analytics {
 public:
  Recorder(std::filesystem::path folder, WallSeconds now, LogBook& log, std::unique_ptr<OtlpExporter> exporter = nullptr);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;

  void Send(Service service, std::string name, Params params = {}) override;
  void Pump() {
    if (exporter_) exporter_->Pump();
  }
  OtlpExporter* exporter() { return exporter_.get(); }
  const std::filesystem::path& folder() const { return folder_; }
  static constexpr const char* kOutbox = "outbox.jsonl";

 private:
  void ReadOutbox();
  void AppendToOutbox(const Event& e);
  // The outbox made to hold exactly `unsent` (removed when it is empty).
  void KeepUnsent(const std::vector<Event>& unsent);
  std::filesystem::path folder_;
  WallSeconds now_;
  LogBook& log_;
  std::unique_ptr<OtlpExporter> exporter_;
  std::FILE* files_[3] = {nullptr, nullptr, nullptr};
  bool failed_[3] = {false, false, false};  // a file that would not open or take a line: logged once
  std::FILE* outbox_ = nullptr;  // appended to between rewrites
  size_t outboxLines_ = 0;       // lines in it, delivered ones included, since its last rewrite
  bool outboxFailed_ = false;    // logged once a run
};

// Provides a Recorder on <dataDir>/analytics as the engine's Analytics, posting to
// `url` when one is given, pumped at the start of every frame.
std::shared_ptr<Recorder> InstallAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                                           const std::optional<std::string>& url,
                                           std::shared_ptr<web::WebRequests> web, WallSeconds now);

}  // namespace vel::analytics
