// The ad hub's analytics half: engine custom events, the level events and the
// retention report. Each call is also kept in the hub's `calls` and logged.
#include "engine/parse.h"
#include "game/ads/ad_hub.h"
#include "game/analytics/report.h"
#include "game/analytics/start_date.h"
#include "game/state/keys.h"

namespace vel::game {

namespace {

// The text is logged before it is moved into `calls`; after the move `call` must not be read.
void Note(AssignAdIds_Vek& hub, std::string call) {
  Debug::Log("Analytics: " + call);
  hub.calls.push_back(std::move(call));
}

std::string NumText(const std::optional<std::string>& n) { return n ? " " + *n : std::string(); }

// The number becomes a parameter only when there is one, so an event without a number has no
// "Level Number" at all.
analytics::Params LevelParams(const std::string& name, const std::optional<std::string>& num) {
  analytics::Params p{{"Level Name", name}};
  if (num) p.emplace_back("Level Number", *num);
  return p;
}

}  // namespace

void AssignAdIds_Vek::LevelStart(const std::string& name, std::optional<std::string> num) {
  Note(*this, "LevelStart " + name + NumText(num));
  Report(analytics::Service::Engine, name, LevelParams(name, num));
}

void AssignAdIds_Vek::LevelComplete(const std::string& name, float timeInLevel, std::optional<std::string> num) {
  Note(*this, "LevelComplete " + name + NumText(num));
  analytics::Params p = LevelParams(name, num);
  p.emplace_back("Level Time", static_cast<double>(timeInLevel));
  Report(analytics::Service::Engine, name, std::move(p));
}

void AssignAdIds_Vek::LevelFail(const std::string& name, const std::string& reason, std::optional<std::string> num) {
  Note(*this, "LevelFail " + name + (reason.empty() ? "" : " " + reason) + NumText(num));
  analytics::Params p = LevelParams(name, num);
  // The reason is sent even when it is empty, although the noted text leaves an empty one out.
  p.emplace_back("Reason", reason);
  Report(analytics::Service::Engine, name, std::move(p));
}

void AssignAdIds_Vek::SendAnalytics(const std::string& ev, const std::string& from, const std::string& value) {
  Note(*this, "SendAnalytics " + ev + " " + from + " " + value);
  // `from` is the parameter's name, not a value, so each caller decides under which name its value
  // appears.
  Report(analytics::Service::Engine, ev, {{from, value}});
}

void AssignAdIds_Vek::SendAnalytics(const std::string& ev) {
  Note(*this, "SendAnalytics " + ev);
  Report(analytics::Service::Engine, ev);
}

void AssignAdIds_Vek::ReportEventAM(const std::string&) {}

// Reports the days since the first start as a fractional number. The first call stores the present
// moment and then reads it back like any later call, so its result is close to 0.
void AssignAdIds_Vek::SendRetentionAnalytics() {
  std::string stored = PlayerPrefs::GetString(keys::StartDate);
  std::optional<int64_t> value = dates::ParseStored(stored);
  if (!value) {
    // Absent, or text that was never a date: the first start is now.
    if (PlayerPrefs::HasKey(keys::StartDate))
      Debug::LogWarning("Analytics: StartDate " + Quoted(stored) + " is not a date; counting from now");
    double now = WallNow();
    int64_t utc = dates::UtcTicks(now);
    // The offset is added to get local ticks and passed along so that EncodeLocal can take it off
    // again. What gets stored is the UTC moment with the local mark set.
    value = dates::EncodeLocal(utc + dates::LocalOffsetAt(utc), dates::LocalOffsetAt(utc));
    PlayerPrefs::SetString(keys::StartDate, std::to_string(*value));
  }
  // Both moments are turned into local ticks before they are subtracted, each with the offset in
  // force at its own time. Twelve hours apart under one offset gives 0.5.
  oldDate = dates::DecodeToLocal(*value, dates::LocalOffsetAt);
  currentDate = dates::LocalTicks(WallNow());
  double days = static_cast<double>(currentDate - oldDate) / static_cast<double>(dates::kTicksPerDay);
  SendAnalytics("Self Retention", "AssignAdIds", dates::DaysText(days));
}

}  // namespace vel::game
