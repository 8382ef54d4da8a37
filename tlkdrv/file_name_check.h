#pragma once

#include <string_view>

namespace tlkdrv {

// Longest name that fits the host's file-name buffer with its NUL.
inline constexpr std::size_t kMaxFileName = 63;

// True when a name that came over the line can name a file only inside the job's directory:
// not empty, at most kMaxFileName bytes, no "/", "\\" or ":", no "..", no control character.
bool isSafeFileName(std::string_view name);

}  // namespace tlkdrv
