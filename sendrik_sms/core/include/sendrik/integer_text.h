#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sendrik {

// A signed 32-bit number as settings and the port text are read: optional
// blanks, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x", "X", "0x" or "0X". Hexadecimal covers the full 32 bits and wraps
// to negative above 7FFFFFFF. Anything else, trailing text or an overflow
// included, is not a number.
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace sendrik
