#pragma once

#include <string_view>

namespace tlkdrv {

// Longest name that fits the host's file-name buffer with its NUL.
inline constexpr std::size_t kMaxFileName = 63;

// True when a name that came over the line can name a file only inside the job's directory:
// not empty, at most kMaxFileName bytes, no "/", "\\" or ":", no "..", no control character.
bool isSafeFileName(std::string_view name);

// True when a file of that name is one the host keeps for itself, which a reception would
// replace and a transmission from the folder it lies in would hand to an HT: a name the host
// lists in HST_ENV_PROTECTED_NAMES (HST_DEFAULT_PROTECTED_NAMES when it lists none), in any letter
// case, or a hidden name, which the host's own records and this library's temporaries use, and
// which no listing of received files shows.
bool isProtectedFileName(std::string_view name);

// True while the host asks for repeated names to be joined (HST_ENV_JOIN_REPEATED_NAMES), as it
// does while it appends what it receives.
bool joinsRepeatedNames();

}  // namespace tlkdrv
