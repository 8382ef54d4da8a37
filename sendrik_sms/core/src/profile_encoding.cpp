#include "sendrik/profile_encoding.h"

#include <cstdint>

#include "sendrik/utf16_decoder.h"

namespace sendrik {
namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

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
    std::string text;
    text.reserve(raw.size());
    Utf16Decoder decoder(encoding == ProfileEncoding::Utf16Be);
    decoder.Decode(raw.substr(kLittleEndianMark.size()), text);
    decoder.Finish(text);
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
