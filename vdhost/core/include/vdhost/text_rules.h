#pragma once

#include <string>
#include <string_view>

namespace vdhost {

// The text with ASCII letters upper-cased; other bytes (the rest of a UTF-8 text) are kept.
std::string upperCased(std::string_view text);

// True when both letters are the same ASCII letter in either case, or the same byte.
bool sameLetterIgnoringCase(char a, char b);

// The text without leading and trailing blanks (spaces only, as the settings files use them).
std::string_view trimBlanks(std::string_view text);

}  // namespace vdhost
