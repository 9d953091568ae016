/*
 * Events wait in queue_, move to inFlight_ while their post is out, and then either leave for good
 * or return to the front of the queue. Add fills the queue, Pump decides when a batch goes, and
 * Answered settles the batch or sets the back-off. A non-zero request_ keeps a second post from
 * starting, so at most one batch is in flight.
 */
#include "platform/analytics/otlp_exporter.h"

#include <algorithm>
#include <chrono>

#include "platform/analytics/event_json.h"

namespace vel::analytics {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

OtlpExporter::OtlpExporter(ExportConfig config, std::shared_ptr<web::WebRequests> web, LogBook& log, SteadyClock now)
    : config_(std::move(config)), web_(std::move(web)), log_(log), now_(std::move(now)) {
  // With a batch size of 0, Pump would post empty batches and never shorten the queue. A bound
  // below the batch size would drop events before a batch could fill.
  config_.batchSize = std::max<size_t>(config_.batchSize, 1);
  config_.maxQueued = std::max(config_.maxQueued, config_.batchSize);
}

OtlpExporter::~OtlpExporter() {
  *alive_ = false;
  if (request_) web_->Cancel(request_);
}

void OtlpExporter::Add(Event e) {
  if (queue_.empty()) oldestAt_ = now_();
  queue_.push_back(std::move(e));
  Bound();
}

void OtlpExporter::Bound() {
  size_t over = queued() > config_.maxQueued ? queued() - config_.maxQueued : 0;
  // Only waiting events can be dropped, though the batch on its way counts towards the bound. With
  // a bound of 5000, 50 in flight and 4951 waiting, one waiting event goes.
  over = std::min(over, queue_.size());
  if (over == 0) return;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(over));
  dropped_ += over;
  unloggedDrops_ += over;
}

void OtlpExporter::Pump() {
  if (unloggedDrops_) {  // one line a frame at most, however many went
    log_.Write("Analytics: the queue for " + web::LoggableUrl(config_.url) + " is full; dropped the " +
                   std::to_string(unloggedDrops_) + " oldest (" + std::to_string(dropped_) + " so far)",
               LogLevel::Warning);
    unloggedDrops_ = 0;
  }
  if (request_ || queue_.empty()) return;
  double now = now_();
  if (now < retryAt_) return;
  // A pending retry is due as soon as retryAt_ has passed, whatever the size or age of the batch.
  bool due = retryDelay_ > 0 || soon_ || queue_.size() >= config_.batchSize || now - oldestAt_ >= config_.batchSeconds;
  if (!due) return;
  size_t n = std::min(queue_.size(), config_.batchSize);
  inFlight_.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(n)));
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  // What stays in the queue starts a new batch window from this moment.
  oldestAt_ = now;
  soon_ = false;
  std::weak_ptr<bool> alive = alive_;
  request_ = web_->PostJson(config_.url, OtlpLogsBody(inFlight_, config_.serviceName), [this, alive](const web::Response& r) {
    if (auto a = alive.lock(); a && *a) Answered(r);
  }, config_.limits);
}

void OtlpExporter::Answered(const web::Response& r) {
  request_ = 0;
  // Final are 4xx answers except 429, and a refused scheme: 404 drops the batch, 503 or no answer
  // at all brings it back.
  bool retry = !r.ok() && !(r.failure == web::Failure::HttpStatus && r.status >= 400 && r.status < 500 && r.status != 429) &&
               r.failure != web::Failure::RefusedScheme;
  if (r.ok() || !retry) {
    if (r.ok()) delivered_ += inFlight_.size();
    else
      log_.Write("Analytics: " + web::LoggableUrl(config_.url) + " refused " + std::to_string(inFlight_.size()) +
                     " events (" + web::Describe(r.failure, r.status) + "); they stay in the files only",
                 LogLevel::Warning);
    inFlight_.clear();
    retryDelay_ = 0;
    retryAt_ = 0;
    // Runs after inFlight_ is cleared, so a handler that calls Unsent no longer sees the settled
    // batch.
    if (onSettled_) onSettled_();
    return;
  }
  ++failedPosts_;
  // With the default settings the waits are 1, 2, 4, 8, 16, 32, 60 and then 60 seconds again.
  retryDelay_ = retryDelay_ == 0 ? config_.firstRetrySeconds : std::min(retryDelay_ * 2, config_.maxRetrySeconds);
  retryAt_ = now_() + retryDelay_;
  log_.Write("Analytics: posting to " + web::LoggableUrl(config_.url) + " failed (" + web::Describe(r.failure, r.status) +
             "); next try in " + std::to_string(static_cast<int>(retryDelay_ * 1000)) + " ms", LogLevel::Warning);
  // Back at the front, so the order holds; the oldest go first if that overfills.
  queue_.insert(queue_.begin(), std::make_move_iterator(inFlight_.begin()), std::make_move_iterator(inFlight_.end()));
  // Must come before Bound: queued() counts both containers, so the returned batch would count
  // twice and push out events needlessly.
  inFlight_.clear();
  Bound();
}

std::vector<Event> OtlpExporter::Unsent() const {
  std::vector<Event> out = inFlight_;
  out.insert(out.end(), queue_.begin(), queue_.end());
  return out;
}

std::vector<Event> OtlpExporter::TakeUnsent() {
  std::vector<Event> out = Unsent();
  inFlight_.clear();
  queue_.clear();
  if (request_) {
    *alive_ = false;  // its answer no longer concerns what is left here
    web_->Cancel(request_);
    request_ = 0;
    alive_ = std::make_shared<bool>(true);
  }
  return out;
}

}  // namespace vel::analytics
