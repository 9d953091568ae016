// Play-script commands of toasts and notifications, for testers and screenshots
// (added to the runner as its extension, in the window and headless):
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

// "" when the command held, its failure, or "unknown" for a command not its own
// (the runner's extension convention).
std::string ToastAndNotifyCommand(Engine& engine, const std::vector<std::string>& words);

}  // namespace vel
