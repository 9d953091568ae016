// The analytics services of a run: every event is written at once, as one JSON
// line, to <folder>/engine.jsonl, design.jsonl or metrics.jsonl (flushed per line,
// so a kill loses at most the line being written), and, when an exporter is given,
// queued to be posted. At a clean end (the recorder's destruction) what the
// exporter has not delivered goes to <folder>/outbox.jsonl, which the next run with
// an exporter reads back, queues first and removes.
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
  std::filesystem::path folder_;
  WallSeconds now_;
  LogBook& log_;
  std::unique_ptr<OtlpExporter> exporter_;
  std::FILE* files_[3] = {nullptr, nullptr, nullptr};
  bool failed_[3] = {false, false, false};  // a file that would not open or take a line: logged once
};

// Provides a Recorder on <dataDir>/analytics as the engine's Analytics, posting to
// `url` when one is given, pumped at the start of every frame.
std::shared_ptr<Recorder> InstallAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                                           const std::optional<std::string>& url,
                                           std::shared_ptr<web::WebRequests> web, WallSeconds now);

}  // namespace vel::analytics
