// Writing a whole file so that it holds the old bytes or the new, never a part.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace vel {

// The text goes to a temporary file beside `file`, reaches the disk and is renamed
// over it; false (with `why`) when any step failed, the temporary file removed.
bool WriteFileAtomically(const std::string& file, std::string_view text, std::string& why);

// The system calls of such a write, each of which can fail on a real disk.
enum class FileStep { Open, Write, Sync, Close, Rename };
// Asked before every step from then on; a non-zero answer is the errno that step
// fails with. Tests make the k-th step fail with it; empty restores the real calls.
void SetFileFaults(std::function<int(FileStep)> fault);

}  // namespace vel
