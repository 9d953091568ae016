/*
 * Turns the words of a toast or notify script line into calls on the engine's Toasts and
 * Notifications services, and answers with a string that is empty when the command held.
 * ToastAndNotifyCommand branches on the first word; NotifyCommand then matches the second word
 * together with the exact number of words, so a form with a word too many or too few falls through
 * to the usage text. Both check that the run has the service before asking for it.
 */
#include "platform/notify/script_commands.h"

#include "engine/engine.h"
#include "engine/parse.h"
#include "engine/script.h"
#include "platform/notify/notification_center.h"
#include "platform/toast/toast.h"

namespace vel {

namespace {

std::string NotifyCommand(Engine& e, const std::vector<std::string>& w) {
  const char* usage =
      "usage: notify schedule ID SECONDS \"TITLE\" \"TEXT\" [every SECONDS] | notify cancel ID | notify cancel-all | "
      "notify list | notify expect-delivered N";
  if (w.size() < 2) return usage;
  if (!e.Has<Notifications>()) return "no notifications in this run";
  Notifications& center = e.Service<Notifications>();
  const std::string& sub = w[1];
  // Null when the service is another implementation. Scheduling needs this type for its clock and
  // expect-delivered for its count; cancel and list do without it.
  auto* own = dynamic_cast<NotificationCenter*>(&center);
  if (sub == "expect-delivered" && w.size() == 3) {
    if (!own) return "notify expect-delivered needs the game's own notifications";
    int want = 0;
    if (auto bad = ParseArgument("notify expect-delivered", w[2], 0, 1'000'000, want); !bad.empty()) return bad;
    // The failure gives only the count found: with 3 delivered and 2 expected it reads "found 3".
    return own->delivered() == want ? "" : "found " + std::to_string(own->delivered());
  }
  // Seven words match neither form, so `every` without its seconds gets the usage text.
  if (sub == "schedule" && (w.size() == 6 || (w.size() == 8 && w[6] == "every"))) {
    if (!own) return "notify schedule needs the game's own notifications";
    int64_t in = 0;
    if (auto bad = ParseArgument("notify schedule", w[3], int64_t{0}, int64_t{1'000'000'000}, in); !bad.empty())
      return bad;
    // The firing time is absolute: 5 seconds asked at clock 100 gives 105. The repeat stays 0
    // without `every`, and `every 0` leaves the same value, so list shows both as not repeating.
    LocalNotification n{w[2], w[4], w[5], own->now() + in, 0};
    if (w.size() == 8)
      if (auto bad = ParseArgument("every", w[7], int64_t{0}, ScheduleFile::kMaxRepeat, n.repeatEvery); !bad.empty())
        return bad;
    return center.Schedule(n) ? "" : "notify schedule " + Quoted(n.id) + " was refused (see the log)";
  }
  if (sub == "cancel" && w.size() == 3) return center.Cancel(w[2]) ? "" : "notify cancel " + Quoted(w[2]) + " failed";
  if (sub == "cancel-all" && w.size() == 2) return center.CancelAll() ? "" : "notify cancel-all failed";
  if (sub == "list" && w.size() == 2) {
    auto list = center.List();
    e.log.Write("Notifications: " + std::to_string(list.size()) + " scheduled");
    for (const auto& n : list)
      e.log.Write("Notifications: " + Quoted(n.id) + " at " + std::to_string(n.fireAt) +
                  (n.repeatEvery ? " every " + std::to_string(n.repeatEvery) + " s" : std::string()) + ": " +
                  Printable(n.title) + " | " + Printable(n.text));
    return "";
  }
  return usage;
}

}  // namespace

std::string ToastAndNotifyCommand(Engine& e, const std::vector<std::string>& w) {
  if (w.empty()) return "unknown";
  if (w[0] == "toast") {
    // The command word counts too, so two words make a short toast and three a long one.
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "long")) return "usage: toast \"TEXT\" [long]";
    if (!e.Has<Toasts>()) return "no toasts in this run";
    e.Service<Toasts>().ShowToast(w[1], w.size() == 3);
    return "";
  }
  if (w[0] == "notify") return NotifyCommand(e, w);
  return "unknown";
}

std::vector<ScriptCommand> ToastAndNotifyCommands() {
  // One function serves both rows, because ToastAndNotifyCommand tells them apart by the first
  // word.
  auto run = [](const ScriptLine& l) { return ToastAndNotifyCommand(l.engine, l.words); };
  return {
      {"toast", "toast \"TEXT\" [long]", 0, run, "Shows a toast (2 s, or 3.5 s with `long`); it is logged as \"Toast: TEXT\"."},
      {"notify", "notify schedule ID SECONDS \"TITLE\" \"TEXT\" [every SECONDS] | notify cancel ID | notify cancel-all | notify list | notify expect-delivered N", 0, run,
       "Local notifications: schedule one SECONDS from now on the run's clock, cancel, list them in the log,\n"
       "or expect how many were delivered in this run."},
  };
}

}  // namespace vel
