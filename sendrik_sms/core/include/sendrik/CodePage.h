#pragma once

#include <cstddef>
#include <string_view>

namespace sendrik {

// The system code page of the texts in list, log and settings files: the
// locale's character set, where the plain C/POSIX locale counts as UTF-8.
// Byte counts and cuts are made in it.
enum class CodePage {
    Utf8,        // multi-byte characters are well-formed UTF-8 sequences
    SingleByte,  // any other character set: every byte is one character
};

// The code page of the environment's locale (LC_ALL, LC_CTYPE, LANG), read
// without changing the process's own locale.
CodePage SystemCodePage();

// Byte length of the character that begins at text[pos] (pos < size). In
// UTF-8 a well-formed sequence counts whole; a byte that does not begin one
// (a stray continuation byte, an overlong or truncated sequence, a surrogate,
// anything past U+10FFFF) is a character of one byte, so an invalid sequence
// never swallows the ASCII bytes after it.
std::size_t CharacterLength(CodePage codePage, std::string_view text, std::size_t pos);

}  // namespace sendrik
