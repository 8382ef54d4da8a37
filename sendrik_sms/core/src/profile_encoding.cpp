/*
 * Converts profile text between its stored bytes and the UTF-8 that the rest of the program edits.
 * Detection looks at the leading mark alone; text without a UTF-16 mark is passed through
 * unchanged in both directions. Decoding skips the mark and encoding writes it again, so the
 * caller has to keep the detected encoding between the two calls. Unpaired surrogates survive the
 * round trip, because both directions treat them as ordinary three-byte sequences.
 */
#include "sendrik/profile_encoding.h"

#include <cstdint>

namespace sendrik {
namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// Reads two bytes, so the caller must make sure that at + 1 is inside raw. The casts to unsigned
// char keep bytes from 0x80 up from sign-extending into the other half.
std::uint16_t UnitAt(std::string_view raw, std::size_t at, bool bigEndian) {
    const auto first = static_cast<unsigned char>(raw[at]);
    const auto second = static_cast<unsigned char>(raw[at + 1]);
    return static_cast<std::uint16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

// Picks the shortest form for the point: U+D55C falls in the three-byte range and becomes ED 95
// 9C. Surrogates are not refused here.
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

void AppendUnit(std::string& out, std::uint16_t unit, bool bigEndian) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

void AppendUtf16(std::string& out, char32_t point, bool bigEndian) {
    if (point < 0x10000) {
        AppendUnit(out, static_cast<std::uint16_t>(point), bigEndian);
        return;
    }
    // The 20 bits left after the subtraction are split into two halves of ten: 0x1F600 leaves
    // 0xF600, which gives D83D and DE00.
    const char32_t offset = point - 0x10000;
    AppendUnit(out, static_cast<std::uint16_t>(0xD800 | (offset >> 10)), bigEndian);
    AppendUnit(out, static_cast<std::uint16_t>(0xDC00 | (offset & 0x3FF)), bigEndian);
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the UTF-8 sequence at `at` (surrogates included, as the
// decoder writes them) and its length; U+FFFD and 1 for a byte that begins no
// sequence.
char32_t NextPoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Every failure below returns with length 1, so the caller resumes at the very next byte and
    // no valid character after a broken sequence is swallowed.
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t count = 0;
    char32_t point = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    if (at + count > text.size()) return kReplacement;
    for (std::size_t i = 1; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) return kReplacement;
        point = (point << 6) | (byte & 0x3F);
    }
    // Refuses overlong forms and values past the Unicode range. C0 80 would give 0, below the
    // minimum 0x80, so each of its two bytes ends up as U+FFFD.
    if (point < minimum || point > 0x10FFFF) return kReplacement;
    length = count;
    return point;
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view raw) {
    if (raw.starts_with(kLittleEndianMark)) return ProfileEncoding::Utf16Le;
    if (raw.starts_with(kBigEndianMark)) return ProfileEncoding::Utf16Be;
    return ProfileEncoding::Bytes;
}

std::string DecodeProfileText(std::string_view raw, ProfileEncoding encoding) {
    if (encoding == ProfileEncoding::Bytes) return std::string(raw);
    const bool bigEndian = encoding == ProfileEncoding::Utf16Be;
    std::string text;
    text.reserve(raw.size());
    // Both marks are two bytes long, so one size serves either byte order. The text must begin
    // with a mark, as detection ensures.
    std::size_t at = kLittleEndianMark.size();
    // An odd byte at the end forms no unit and is dropped.
    while (at + 1 < raw.size()) {
        const std::uint16_t unit = UnitAt(raw, at, bigEndian);
        at += 2;
        if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < raw.size()) {
            const std::uint16_t next = UnitAt(raw, at, bigEndian);
            if (next >= 0xDC00 && next < 0xE000) {
                at += 2;
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate
                // without a low one falls through and is written on its own.
                AppendUtf8(text, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (next - 0xDC00));
                continue;
            }
        }
        AppendUtf8(text, unit);
    }
    return text;
}

std::string EncodeProfileText(std::string_view text, ProfileEncoding encoding) {
    if (encoding == ProfileEncoding::Bytes) return std::string(text);
    const bool bigEndian = encoding == ProfileEncoding::Utf16Be;
    std::string raw(bigEndian ? kBigEndianMark : kLittleEndianMark);
    // No UTF-8 byte yields more than two bytes of UTF-16, so this is an upper bound and the loop
    // does not reallocate.
    raw.reserve(text.size() * 2 + raw.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        AppendUtf16(raw, NextPoint(text, at, length), bigEndian);
        at += length;
    }
    return raw;
}

}  // namespace sendrik
