#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sendrik {

// Conversions between character sets named as iconv names them ("UTF-8",
// "CP949", SystemCharacterSet()); on Windows "UTF-8" and "CP" followed by a
// code page number.

// The text in `to`, or nothing when a byte sequence is not valid in `from` or
// a character has no place in `to`.
std::optional<std::string> ConvertExactly(std::string_view text, const char* from, const char* to);

// The same, but an octet that cannot be converted becomes U+FFFD (or '?' when
// `to` cannot hold it), and an incomplete character at the very end is
// dropped: fixed-width fields are cut by byte count.
std::string ConvertReplacing(std::string_view text, const char* from, const char* to);

// One of the program's own texts (written in UTF-8 in its source) in the
// system code page, so that a log line or a message made of it and of the
// list's text is in one character set. A character the code page lacks
// becomes '?'.
std::string SystemText(std::string_view utf8);

}  // namespace sendrik
