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

#ifndef _WIN32
// Converts between two iconv character sets. Octets that cannot be converted
// become U+FFFD (or '?' when the target cannot hold it); an incomplete
// character at the end is dropped.
std::string convertCharset(std::string_view text, const char* from, const char* to);
// The same, or nothing when any character cannot be converted.
std::optional<std::string> convertCharsetExactly(std::string_view text, const char* from,
                                                 const char* to);
#endif

}  // namespace sendrik::gateway
