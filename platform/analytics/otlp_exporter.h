// Posts analytics events in batches to an OpenTelemetry Collector's /v1/logs
// (OTLP/HTTP, JSON). A batch goes when 50 events wait or 5 s have passed since the
// oldest came; one post at a time; a failed post (no answer, 429, 5xx) is retried
// after 1 s, then twice as long each time up to a minute, while newer events wait
// behind it; a post the collector refuses for good (another 4xx) is dropped and
// logged. The queue is bounded: past it the oldest go first, and how many went is
// logged. Nothing here ever waits on the network: Pump runs from a frame hook and
// only starts requests.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/analytics/analytics.h"
#include "platform/web/web.h"

namespace vel::analytics {

struct ExportConfig {
  std::string url;                 // the collector's logs address, e.g. http://host:4318/v1/logs
  std::string serviceName = "velmira";
  size_t batchSize = 50;
  double batchSeconds = 5;
  size_t maxQueued = 5000;
  double firstRetrySeconds = 1;
  double maxRetrySeconds = 60;
  // Each post's: a collector answers with a small status object.
  web::Limits limits = [] {
    web::Limits l;
    l.totalTimeoutMs = 15'000;
    l.maxBytes = 64 * 1024;
    return l;
  }();
};

// Seconds on a clock that only moves forward (steady), for batching and back-off.
using SteadyClock = std::function<double()>;
double SteadySeconds();

class OtlpExporter {
 public:
  OtlpExporter(ExportConfig config, std::shared_ptr<web::WebRequests> web, LogBook& log,
               SteadyClock now = SteadySeconds);
  ~OtlpExporter();
  OtlpExporter(const OtlpExporter&) = delete;

  void Add(Event e);
  // The next batch goes at the next pump, without waiting for its window (events
  // left from an earlier run are late already).
  void SendSoon() { soon_ = true; }
  // Starts a post when a batch is due and none is on its way.
  void Pump();
  // Everything not yet delivered, oldest first (the batch on its way included: it
  // may arrive twice rather than not at all); the exporter is empty afterwards.
  std::vector<Event> TakeUnsent();
  // Everything not yet delivered, as TakeUnsent gives it, left in place.
  std::vector<Event> Unsent() const;
  // Called when a post is settled: delivered, or refused for good (what is unsent
  // got smaller); not on a failure that will be tried again.
  void OnSettled(std::function<void()> f) { onSettled_ = std::move(f); }

  size_t queued() const { return queue_.size() + inFlight_.size(); }
  uint64_t dropped() const { return dropped_; }
  uint64_t delivered() const { return delivered_; }
  int failedPosts() const { return failedPosts_; }
  const ExportConfig& config() const { return config_; }

 private:
  void Answered(const web::Response& r);
  void Bound();

  ExportConfig config_;
  std::shared_ptr<web::WebRequests> web_;
  LogBook& log_;
  SteadyClock now_;
  std::deque<Event> queue_;
  std::vector<Event> inFlight_;
  web::RequestId request_ = 0;
  double oldestAt_ = 0;   // when the oldest waiting event came
  double retryAt_ = 0;    // no post before this
  double retryDelay_ = 0; // 0: the last post did not fail
  uint64_t dropped_ = 0, delivered_ = 0, unloggedDrops_ = 0;
  bool soon_ = false;
  int failedPosts_ = 0;
  std::function<void()> onSettled_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers that come after us are ignored
};

}  // namespace vel::analytics
