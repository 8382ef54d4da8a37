#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a message text travels in a submit_sm: its data_coding (SMPP 3.4
// section 5.2.19) and octets.
namespace sendrik::gateway {

// The coding used for a text that is not plain ASCII.
enum class TextCoding {
    Ucs2,     // data_coding 8, UTF-16 big-endian
    Ksc5601,  // data_coding 0x0E, the Korean operators' usual coding
};

struct EncodedText {
    std::uint8_t dataCoding = 0;
    std::vector<std::uint8_t> octets;
    bool operator==(const EncodedText&) const = default;
};

// A text of the system code page, converted once, straight into the octets
// of its coding. Plain ASCII goes in the default alphabet (data_coding 0), one
// octet per character. Any other text goes in the requested coding; KS C 5601 is
// written as code page 949, which is byte-identical for every KS X 1001
// character and also holds the Hangul syllables outside it. A text with a
// character that code page 949 lacks goes in UCS-2 instead. A character the
// fixed-width field cut at its end is dropped; bytes invalid in the code
// page become U+FFFD.
EncodedText encodeMessage(std::string_view text, TextCoding nonAscii);

// Octets that fit one short message in this coding: 160 characters of the
// default alphabet, 140 octets otherwise. A longer text travels in
// message_payload.
std::size_t shortMessageCapacity(std::uint8_t dataCoding);

// The text of received octets, as UTF-8. Codings other than UCS-2 and
// KS C 5601 are read as Latin-1, of which ASCII is a part.
std::string decodeMessage(std::uint8_t dataCoding, std::span<const std::uint8_t> octets);

}  // namespace sendrik::gateway
