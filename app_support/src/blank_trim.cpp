/*
 * Cuts blanks off a text's ends without copying: the views returned point into the caller's
 * characters and must not outlive them.
 */
#include "app_support/blank_trim.h"

namespace app_support {

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return trimmedEnd(text.substr(first), blanks);
}

std::string_view trimmedEnd(std::string_view text, std::string_view blanks) {
    const auto last = text.find_last_not_of(blanks);
    // The index of the last kept byte plus one is the length.
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace app_support
