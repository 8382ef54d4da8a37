#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vdhost/fixed_text.h"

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

// The boxNum field for the box's text: "01" to "16", none when the number is outside 1 to 16.
std::optional<std::string> boxNumField(std::string_view text);

// The record's number as the dialog shows it, without a leading zero ("16", "3").
std::string boxNumShown(const FixedText<2>& boxNum);

}  // namespace vdhost
