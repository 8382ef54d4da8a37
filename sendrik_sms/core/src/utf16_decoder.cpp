#include "sendrik/utf16_decoder.h"

namespace sendrik {
namespace {

bool IsHighSurrogate(std::uint16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(std::uint16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

std::uint16_t Unit(char first, char second, bool bigEndian) {
    const auto a = static_cast<unsigned char>(first);
    const auto b = static_cast<unsigned char>(second);
    return static_cast<std::uint16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

void Utf16Decoder::Take(std::uint16_t unit, std::string& out) {
    if (highSurrogate_ != 0) {
        const std::uint16_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (IsLowSurrogate(unit)) {
            AppendUtf8(out, 0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        AppendUtf8(out, high);
    }
    if (IsHighSurrogate(unit)) {
        highSurrogate_ = unit;
        return;
    }
    AppendUtf8(out, unit);
}

void Utf16Decoder::Decode(std::string_view raw, std::string& out) {
    std::size_t at = 0;
    if (oddByte_ >= 0 && !raw.empty()) {
        Take(Unit(static_cast<char>(oddByte_), raw[0], bigEndian_), out);
        oddByte_ = -1;
        at = 1;
    }
    for (; at + 1 < raw.size(); at += 2) Take(Unit(raw[at], raw[at + 1], bigEndian_), out);
    if (at < raw.size()) oddByte_ = static_cast<unsigned char>(raw[at]);
}

bool Utf16Decoder::Finish(std::string& out) {
    if (highSurrogate_ != 0) AppendUtf8(out, highSurrogate_);
    highSurrogate_ = 0;
    const bool stray = oddByte_ >= 0;
    oddByte_ = -1;
    return stray;
}

}  // namespace sendrik
