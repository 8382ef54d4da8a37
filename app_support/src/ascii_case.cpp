#include "app_support/ascii_case.h"

#include "app_support/narrow_characters.h"

namespace app_support {
namespace {

// The text with each ASCII letter that stands for itself put through change.
std::string withLettersChanged(std::string_view text, char (*change)(char)) {
    std::string changed(text);
    for (std::size_t at = 0; at < changed.size();) {
        const std::size_t length = narrowCharacterLength(changed, at);
        if (length == 1) {
            changed[at] = change(changed[at]);
        }
        at += length;
    }
    return changed;
}

}  // namespace

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiLowerCased(std::string_view text) {
    return withLettersChanged(text, asciiLower);
}

std::string asciiUpperCased(std::string_view text) {
    return withLettersChanged(text, asciiUpper);
}

// Lower-casing keeps every character's length, so equal texts lower-case alike.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && asciiLowerCased(a) == asciiLowerCased(b);
}

}  // namespace app_support
