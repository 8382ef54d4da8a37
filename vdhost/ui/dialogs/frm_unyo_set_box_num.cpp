/*
 * Holds the rules for the number box, free of any window code: one function sorts character codes
 * into actions, and the others turn the text into a count or refuse it.
 */
#include "dialogs/frm_unyo_set_box_num.h"

namespace vdhost {
namespace {

constexpr int backspaceCode = 8;
constexpr int enterCode = 13;
constexpr int escapeCode = 27;
constexpr int lowestBoxNum = 1;
constexpr int highestBoxNum = 16;
// Any value above the highest number is refused alike, so counting may stop there.
constexpr int countingLimit = 1000;

}  // namespace

BoxNumKey boxNumKey(int characterCode) {
    switch (characterCode) {
        case backspaceCode:
            return BoxNumKey::pass;
        case enterCode:
            return BoxNumKey::store;
        case escapeCode:
            return BoxNumKey::leave;
        default:
            // Codes 48 to 57 pass; anything else, such as a letter, space or sign, is swallowed.
            return characterCode >= '0' && characterCode <= '9' ? BoxNumKey::pass
                                                                : BoxNumKey::swallow;
    }
}

int leadingDigitsValue(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // For "99999" the value grows to 9999 and then stays there, still far above 16.
        if (value < countingLimit) {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

// "07" gives 7, while "", "0" and "17" give none; the narrowing cast sees only 1 to 16.
std::optional<std::int16_t> boxCountOf(std::string_view text) {
    const int value = leadingDigitsValue(text);
    if (value < lowestBoxNum || value > highestBoxNum) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace vdhost
