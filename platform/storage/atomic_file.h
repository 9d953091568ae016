// Writing a whole file so that it holds the old bytes or the new, never a part.
#pragma once
#include <string>
#include <string_view>

namespace vel {

// The text goes to a temporary file beside `file`, reaches the disk and is renamed
// over it; false (with `why`) when any step failed, the temporary file removed.
bool WriteFileAtomically(const std::string& file, std::string_view text, std::string& why);

}  // namespace vel
