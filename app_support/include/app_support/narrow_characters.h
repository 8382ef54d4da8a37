#pragma once

#include <cstddef>
#include <string_view>

namespace app_support {

// The characters of a narrow text in the system's code page. The double-byte code pages of
// Windows (932, 949) give the second byte of a character any value from 0x40 up, "\" and the ASCII
// letters among them, so a rule about separators or letter case must step over whole characters.
// UTF-8, and the bytes of a POSIX name, never put an ASCII byte inside a longer character: there
// every byte stands for itself here.

// How many bytes the character that starts at text[at] takes: 2 for a lead byte of the ANSI code
// page on Windows with a byte after it, else 1.
std::size_t narrowCharacterLength(std::string_view text, std::size_t at);

// Where the last character that is one of the ASCII bytes of set starts; npos when there is none.
std::size_t findLastNarrowCharacterOf(std::string_view text, std::string_view set);

}  // namespace app_support
