#include "vdhost/setting_number.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app_support/blank_trim.h"

namespace vdhost {
namespace {

// Rounding needs only the first fraction digit and whether anything non-zero follows it.
bool roundsUp(std::string_view fraction, std::int64_t whole) {
    if (fraction.empty() || fraction[0] < '5') {
        return false;
    }
    if (fraction[0] > '5') {
        return true;
    }
    const bool moreThanHalf = fraction.find_first_not_of('0', 1) != std::string_view::npos;
    return moreThanHalf || whole % 2 != 0;
}

}  // namespace

std::optional<int> settingNumber(std::string_view text) {
    std::string_view rest = app_support::trimmed(text);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    const auto point = rest.find('.');
    const std::string_view wholeDigits = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : rest.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (wholeDigits.empty() && fraction.empty()) {
        return std::nullopt;
    }
    if (!allDigits(wholeDigits) || !allDigits(fraction)) {
        return std::nullopt;
    }
    // Anything above this is out of the 16-bit range whatever the rounding; capping keeps the sum
    // small for a line of a million digits.
    constexpr std::int64_t beyondRange = 1 << 20;
    std::int64_t whole = 0;
    for (const char c : wholeDigits) {
        whole = std::min<std::int64_t>(whole * 10 + (c - '0'), beyondRange);
    }
    if (roundsUp(fraction, whole)) {
        ++whole;
    }
    const std::int64_t value = negative ? -whole : whole;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace vdhost
