#pragma once

#include <string_view>

namespace app_support {

// The text without the leading and trailing bytes that are in blanks; empty when it holds nothing
// else. Each file says what its blanks are: the host's settings files pad with spaces only, an
// INI file of the sender's may also hold tabs and the CR of a Windows line end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ");

// The text without its trailing bytes that are in blanks: the fill after a fixed-width field.
std::string_view trimmedEnd(std::string_view text, std::string_view blanks = " ");

}  // namespace app_support
