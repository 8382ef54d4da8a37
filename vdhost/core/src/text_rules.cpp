/*
 * Changes and compares letter case through std::toupper, one byte at a time, and cuts spaces from
 * both ends of a text.
 */
#include "vdhost/text_rules.h"

#include <algorithm>
#include <cctype>

namespace vdhost {

std::string upperCased(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool sameLetterIgnoringCase(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

// Only the space counts as blank, so tabs stay. The result points into the caller's text and must
// not outlive it.
std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace vdhost
