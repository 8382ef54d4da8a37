#pragma once

#include <optional>
#include <string_view>

namespace vdhost {

// The value of a numeric settings field: blanks, then an optional sign, decimal digits with at most
// one decimal point (at least one digit), then blanks, and nothing else. The value is rounded to an
// integer, halves to the even neighbour. No value for any other text, nor for a value outside the
// 16-bit range.
std::optional<int> settingNumber(std::string_view text);

}  // namespace vdhost
