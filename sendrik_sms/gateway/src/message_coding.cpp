/*
 * Turns message text into octets with a matching data_coding, and received octets back into text.
 * ASCII goes out unchanged in the default alphabet; other text goes out as KS C 5601 if that is
 * asked for and can hold it, and otherwise as UTF-16. Outgoing text is read in the system's
 * character set, while decoded text is always UTF-8.
 */
#include "sendrik/gateway/message_coding.h"

#include <algorithm>

#include "sendrik/code_page.h"
#include "sendrik/gateway/smpp_pdu.h"
#include "sendrik/gateway/utf16_text.h"
#include "sendrik/text_conversion.h"

namespace sendrik::gateway {
namespace {

// Both limits describe the same space: 160 characters of 7 bits take 160 * 7 / 8 = 140 octets.
constexpr std::size_t kDefaultAlphabetCapacity = 160;
constexpr std::size_t kOctetCapacity = 140;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<std::uint8_t> toOctets(std::string_view bytes) {
    return {bytes.begin(), bytes.end()};
}

std::u16string fromUcs2(std::span<const std::uint8_t> octets) {
    std::u16string text;
    text.reserve(octets.size() / 2);
    // The high octet comes first: 0xAC 0x00 gives U+AC00. An odd octet at the end is dropped.
    for (std::size_t i = 0; i + 1 < octets.size(); i += 2) {
        text.push_back(static_cast<char16_t>(octets[i] << 8 | octets[i + 1]));
    }
    return text;
}

std::string fromLatin1(std::span<const std::uint8_t> octets) {
    // Latin-1 octets equal the first 256 Unicode code points, so each one widens to a single
    // UTF-16 unit.
    std::u16string text(octets.begin(), octets.end());
    return utf16ToUtf8(text);
}

}  // namespace

EncodedText encodeMessage(std::string_view text, TextCoding nonAscii) {
    // An empty text counts as ASCII too.
    if (isAscii(text)) return {smpp::data_coding::kDefaultAlphabet, toOctets(text)};
    // The program's locale comes from its environment at start and does not
    // change; asking the system for it costs more than converting a message.
    static const std::string systemCharacterSet = SystemCharacterSet();
    static const CodePage systemCodePage = CodePageOf(systemCharacterSet);
    const char* from = systemCharacterSet.c_str();
    if (nonAscii == TextCoding::Ksc5601) {
        // An empty result means the text has no exact CP949 form; it then goes on to UCS-2 and
        // keeps its characters.
        auto korean = ConvertExactly(WithoutCutLastCharacter(text, systemCodePage), from, "CP949");
        if (korean) {
            return {smpp::data_coding::kKsc5601, toOctets(*korean)};
        }
    }
    // UTF-16 big-endian is UCS-2 for every character it holds, and also
    // carries those beyond as surrogate pairs, as handsets read them.
    return {smpp::data_coding::kUcs2, toOctets(ConvertReplacing(text, from, "UTF-16BE"))};
}

std::size_t shortMessageCapacity(std::uint8_t dataCoding) {
    // Outside the default alphabet the result counts octets, not characters: 140 octets hold 70
    // UCS-2 units.
    return dataCoding == smpp::data_coding::kDefaultAlphabet ? kDefaultAlphabetCapacity
                                                             : kOctetCapacity;
}

std::string decodeMessage(std::uint8_t dataCoding, std::span<const std::uint8_t> octets) {
    switch (dataCoding) {
        case smpp::data_coding::kUcs2:
            return utf16ToUtf8(fromUcs2(octets));
        case smpp::data_coding::kKsc5601: {
            std::string_view bytes(reinterpret_cast<const char*>(octets.data()), octets.size());
            return ConvertReplacing(bytes, "CP949", "UTF-8");
        }
        default:
            return fromLatin1(octets);
    }
}

}  // namespace sendrik::gateway
