/*
 * Steps through narrow text by whole characters, so that a second byte is not mistaken for an
 * ASCII one.
 */
#include "app_support/narrow_characters.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace app_support {

std::size_t narrowCharacterLength(std::string_view text, std::size_t at) {
#if defined(_WIN32)
    // A lead byte that ends the text counts as one, so no step passes the end.
    if (at + 1 < text.size() && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[at])) != 0) {
        return 2;
    }
#else
    static_cast<void>(text);
    static_cast<void>(at);
#endif
    return 1;
}

std::size_t findLastNarrowCharacterOf(std::string_view text, std::string_view set) {
    std::size_t found = std::string_view::npos;
    // Goes forward from the start, since a byte seen alone from the end may be a second byte.
    for (std::size_t at = 0; at < text.size(); at += narrowCharacterLength(text, at)) {
        if (set.find(text[at]) != std::string_view::npos) {
            found = at;
        }
    }
    return found;
}

}  // namespace app_support
