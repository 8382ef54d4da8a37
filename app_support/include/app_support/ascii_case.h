#pragma once

#include <string>
#include <string_view>

namespace app_support {

// Letter case as the programs' fixed names, keys and codes know it: ASCII letters only. Every other
// character, those of a UTF-8 text or of the ANSI code page (932, 949) among them, is kept as it
// is, its second byte too even where that byte is an ASCII letter, so that a name or a key never
// changes meaning with the machine it runs on (see narrow_characters.h).
char asciiLower(char c);
char asciiUpper(char c);
std::string asciiLowerCased(std::string_view text);
std::string asciiUpperCased(std::string_view text);

// True when both texts have the same length and differ at most in the case of ASCII letters that
// stand for themselves.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace app_support
