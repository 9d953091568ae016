/*
 * Writes each event to its service's file and, when there is an exporter, mirrors the events still
 * to be posted in an outbox file. Send appends to the outbox and then queues the event; KeepUnsent
 * rewrites the outbox from the exporter's own list when a post settles, when the file has grown
 * too long, and at destruction. The constructor reads the outbox back before new events can
 * arrive, so older ones are queued first. InstallAnalytics builds the recorder and ties it to the
 * engine's frames.
 */
#include "platform/analytics/recorder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "engine/engine.h"
#include "platform/analytics/event_json.h"
#include "platform/settings/settings.h"
#include "platform/storage/atomic_file.h"

namespace vel::analytics {

namespace {
std::string FileName(Service s) { return std::string(ServiceName(s)) + ".jsonl"; }

// Whether the file's last line was cut short (a run killed while writing it):
// appending then starts with a line feed, so the cut line stays alone and is
// skipped by the readers, and the new one is whole.
bool EndsMidLine(const std::filesystem::path& p) {
  // Opened at the end, so tellg gives the size; a missing or empty file has no cut line.
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return false;
  in.seekg(-1, std::ios::end);
  return in.get() != '\n';
}
}  // namespace

Recorder::Recorder(std::filesystem::path folder, WallSeconds now, LogBook& log, std::unique_ptr<OtlpExporter> exporter)
    : folder_(std::move(folder)), now_(std::move(now)), log_(log), exporter_(std::move(exporter)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) log_.Write("Analytics: cannot make " + folder_.string() + ": " + ec.message(), LogLevel::Error);
  if (!exporter_) return;
  ReadOutbox();
  // The handler may hold a bare this because the recorder owns the exporter that keeps it.
  exporter_->OnSettled([this] { KeepUnsent(exporter_->Unsent()); });
}

Recorder::~Recorder() {
  for (std::FILE*& f : files_)
    if (f) std::fclose(f);
  // TakeUnsent also cancels a post on its way, so a batch without an answer is written to the
  // outbox and goes again in the next run.
  if (exporter_) KeepUnsent(exporter_->TakeUnsent());
}

void Recorder::KeepUnsent(const std::vector<Event>& unsent) {
  // The append handle has to go before the file is removed or rewritten, or later lines could end
  // up in the old file. The next AppendToOutbox opens the file afresh.
  if (outbox_) std::fclose(outbox_);
  outbox_ = nullptr;
  outboxLines_ = unsent.size();
  std::filesystem::path outbox = folder_ / kOutbox;
  std::error_code ec;
  if (unsent.empty()) {
    std::filesystem::remove(outbox, ec);
    return;
  }
  std::string text, why;
  for (const Event& e : unsent) text += EventLine(e, true) + '\n';
  // outboxFailed_ is shared with AppendToOutbox, so whichever fails first writes the run's single
  // log line about the outbox.
  if (!WriteFileAtomically(outbox.string(), text, why) && !outboxFailed_) {
    outboxFailed_ = true;
    log_.Write("Analytics: " + std::to_string(unsent.size()) + " unsent events could not be kept in " + outbox.string() +
                   " (" + why + ")",
               LogLevel::Error);
  }
}

void Recorder::AppendToOutbox(const Event& e) {
  std::filesystem::path outbox = folder_ / kOutbox;
  if (!outbox_) {
    const bool cut = EndsMidLine(outbox);
    outbox_ = std::fopen(outbox.c_str(), "a");
    if (outbox_ && cut) std::fputc('\n', outbox_);
  }
  std::string line = EventLine(e, true) + '\n';
  // The flush hands the line to the system at once, so it outlives a killed process.
  bool ok = outbox_ && std::fwrite(line.data(), 1, line.size(), outbox_) == line.size() && std::fflush(outbox_) == 0;
  if (!ok && !outboxFailed_) {
    outboxFailed_ = true;
    log_.Write("Analytics: cannot keep unsent events in " + outbox.string() + ": " + std::strerror(errno), LogLevel::Error);
  }
  ++outboxLines_;
}

void Recorder::ReadOutbox() {
  std::filesystem::path outbox = folder_ / kOutbox;
  std::ifstream in(outbox);
  if (!in) return;
  std::string line;
  int kept = 0, bad = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (std::optional<Event> e = ParseEventLine(line)) {
      // Add keeps the queue bounded, so an outbox with more events than maxQueued loses its oldest
      // ones here.
      exporter_->Add(std::move(*e));
      ++kept;
    } else {
      ++bad;  // a line cut by a kill
    }
  }
  // Closed before the file is renamed or rewritten below.
  in.close();
  outboxLines_ = static_cast<size_t>(kept);
  if (kept) exporter_->SendSoon();
  if (bad) {
    // Lines that do not read are kept for a look, never thrown away with the rest;
    // the whole ones stay in the outbox until they are delivered.
    std::error_code ec;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::filesystem::path aside = outbox;
    aside += ".damaged-" + std::to_string(stamp.count());
    // The name may be taken, for instance by a run in the same second; the next ones tried end in
    // "-2", "-3" and so on.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
      aside = outbox.string() + ".damaged-" + std::to_string(stamp.count()) + "-" + std::to_string(n);
    std::filesystem::rename(outbox, aside, ec);
    log_.Write("Analytics: " + outbox.string() + " holds unreadable lines; " +
                   (ec ? "left in place (" + ec.message() + ")" : "moved aside to " + aside.string()),
               LogLevel::Error);
    // After the rename there is no outbox, so the readable events are written to a new one at
    // once; otherwise a kill before the next rewrite would leave them only in the file set aside.
    // If the rename failed, the old file still holds them.
    if (!ec) KeepUnsent(exporter_->Unsent());
  }
  log_.Write("Analytics: " + std::to_string(kept) + " events left unsent last time are queued again" +
             (bad ? " (" + std::to_string(bad) + " unreadable lines skipped)" : std::string()));
}

void Recorder::Send(Service service, std::string name, Params params) {
  // The time is taken once, so the service's file, the outbox and the post agree on it.
  Event e{service, std::move(name), std::move(params), now_()};
  auto i = static_cast<size_t>(service);
  // A file that would not open is not tried again in this run. After a failed write the file stays
  // open and later events are still tried; failed_ then only keeps the log quiet.
  if (!files_[i] && !failed_[i]) {
    const bool cut = EndsMidLine(folder_ / FileName(service));
    files_[i] = std::fopen((folder_ / FileName(service)).c_str(), "a");
    if (files_[i] && cut) std::fputc('\n', files_[i]);
    if (!files_[i]) {
      failed_[i] = true;
      log_.Write("Analytics: cannot open " + (folder_ / FileName(service)).string() + ": " + std::strerror(errno),
                 LogLevel::Error);
    }
  }
  if (std::FILE* f = files_[i]) {
    std::string line = EventLine(e) + '\n';
    // Handed to the system line by line: a killed run keeps every whole line.
    if ((std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fflush(f) != 0) && !failed_[i]) {
      failed_[i] = true;
      log_.Write("Analytics: writing " + (folder_ / FileName(service)).string() + " failed: " + std::strerror(errno),
                 LogLevel::Error);
    }
  }
  if (!exporter_) return;
  // The outbox comes first because the next line moves the event away. With a bound of 5000, the
  // line count passes the limit at 10001 and the rewrite leaves at most 5000, so thousands of
  // events pass between such rewrites.
  AppendToOutbox(e);
  exporter_->Add(std::move(e));
  // Delivered lines are dropped from the file when a post is settled; while the
  // collector stays away, the file is cut back to the bounded queue now and then.
  if (outboxLines_ > 2 * exporter_->config().maxQueued) KeepUnsent(exporter_->Unsent());
}

std::shared_ptr<Recorder> InstallAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                                           const std::optional<std::string>& url,
                                           std::shared_ptr<web::WebRequests> web, WallSeconds now) {
  std::unique_ptr<OtlpExporter> exporter;
  // Without an address or a web service there is no exporter: events go to the files only, and an
  // outbox from an earlier run is left alone.
  if (url && !url->empty() && web) {
    ExportConfig c;
    c.url = *url;
    c.limits = web::WithTimeout(c.limits, engine.Service<RunSettings>().download_timeout_s);
    // The exporter keeps its default steady clock, so a change of the system time does not disturb
    // batching or back-off; `now` only stamps events.
    exporter = std::make_unique<OtlpExporter>(c, std::move(web), engine.log);
  }
  auto recorder = std::make_shared<Recorder>(dataDir / "analytics", std::move(now), engine.log, std::move(exporter));
  engine.Provide<Analytics>(recorder);
  // The hooks hold a weak pointer, so they do not prolong the recorder's life and do nothing once
  // it is gone.
  std::weak_ptr<Recorder> weak = recorder;
  engine.AddFrameHook([weak] {
    if (auto r = weak.lock()) r->Pump();
  });
  engine.AddSizeSource([weak](Footprint& f) {
    if (auto r = weak.lock(); r && r->exporter()) f.Add("analytics waiting to send", r->exporter()->queued());
  });
  return recorder;
}

}  // namespace vel::analytics
