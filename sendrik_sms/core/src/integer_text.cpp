/*
 * Reads a signed 32-bit integer from text: leading spaces, a sign, a hexadecimal prefix, then
 * digits up to the end. No digits, a foreign character (a trailing space too) or a number out of
 * range gives nullopt.
 */
#include "sendrik/integer_text.h"

#include <cstddef>

namespace sendrik {
namespace {

int DigitValue(char c, int base) {
    // 16 is below neither base, so a character that is no digit ends as -1, as does 'a' (10) in
    // base 10.
    int value = 16;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// Strips the hexadecimal prefix, if any, and tells the base.
int TakeBase(std::string_view& digits) {
    if (!digits.empty() && (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X')) {
        digits.remove_prefix(1);
        return 16;
    }
    // A lone "0" stays decimal, while "0x" alone leaves no digits and is refused by ParseInteger.
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        return 16;
    }
    return 10;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::string_view digits = text.substr(pos);
    const int base = TakeBase(digits);
    if (digits.empty()) {
        return std::nullopt;
    }
    // Decimal stops at 2^31 (the magnitude of the lowest number); hexadecimal
    // takes the full 32 bits.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the 64-bit magnitude never grows past 16 times the limit
        // plus 15 and cannot overflow.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    // The low 32 bits are the result in two's complement: "$FFFFFFFF" gives -1, and "-2147483648"
    // gives the lowest number without overflowing a signed type.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}

}  // namespace sendrik
