#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between the system code page (the locale's character set on
// POSIX, where the plain C/POSIX locale counts as UTF-8; the ANSI code page on
// Windows) and UTF-16, the gateway's own text form.
namespace sendrik::gateway {

// Bytes that are not valid in the code page become U+FFFD. An incomplete
// character at the very end is dropped: fixed-width fields are cut by byte
// count and may split the last character.
std::u16string systemToUtf16(std::string_view text);

std::u16string utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace sendrik::gateway
