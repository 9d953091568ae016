// Play-script commands of toasts and notifications, for testers and screenshots
// (rows added to the runner, in the window and headless):
//
//   toast "TEXT" [long]
//   notify schedule ID SECONDS "TITLE" "TEXT" [every SECONDS]
//                                   (SECONDS from now on the run's clock)
//   notify cancel ID | notify cancel-all
//   notify list                     (each schedule written to the log)
//   notify expect-delivered N       (delivered in this run so far)
#pragma once
#include <string>
#include <vector>

namespace vel {

class Engine;

struct ScriptCommand;

// "" when the command held, its failure, or "unknown" for a command not its own.
std::string ToastAndNotifyCommand(Engine& engine, const std::vector<std::string>& words);
// Their rows for a play-script runner (ScriptRunner::Add).
std::vector<ScriptCommand> ToastAndNotifyCommands();

}  // namespace vel
