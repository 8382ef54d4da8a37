#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vdhost {

// The box of the operative settings dialog takes at most two characters.
constexpr int boxNumMaxLength = 2;

// What a character typed into the box does, by its character code.
enum class BoxNumKey {
    pass,     // reaches the box: a digit or Backspace
    swallow,  // never reaches the box
    store,    // Enter: store the number or empty the box
    leave,    // Esc: hide the dialog, store nothing
};

BoxNumKey boxNumKey(int characterCode);

// The value of the text's leading digits, 0 when it starts with none. Long runs of digits stop
// counting once they are past any number of boxes, so no text can overflow it.
int leadingDigitsValue(std::string_view text);

// The box count for the box's text: 1 to 16, none when the number is outside them.
std::optional<std::int16_t> boxCountOf(std::string_view text);

}  // namespace vdhost
