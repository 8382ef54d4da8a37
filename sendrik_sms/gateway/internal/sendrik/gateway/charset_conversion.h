#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between character sets as iconv knows them, for the SMPP
// backend: the texts of the system code page go straight into the coding of
// the message, and received messages come back as UTF-8.
namespace sendrik::gateway {

// The system code page's name for iconv: the locale's character set, where
// the plain C/POSIX locale counts as UTF-8.
const std::string& systemCharset();

// Converts between two iconv character sets. Octets that cannot be converted
// become U+FFFD (or '?' when the target cannot hold it); an incomplete
// character at the end is dropped: fixed-width fields are cut by byte count
// and may split the last character.
std::string convertCharset(std::string_view text, const char* from, const char* to);
// The same, or nothing when any character cannot be converted.
std::optional<std::string> convertCharsetExactly(std::string_view text, const char* from,
                                                 const char* to);

}  // namespace sendrik::gateway
