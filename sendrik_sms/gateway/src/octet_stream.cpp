/*
 * Holds the big-endian primitives from which PDU bodies are written and read. The writer appends
 * to a vector owned by its caller, while the reader moves a position over a span it does not own,
 * so those octets must outlive it. Failures are thrown as PduError with the name of the field.
 */
#include "octet_stream.h"

#include <algorithm>

namespace sendrik::smpp {

void OctetWriter::u16(std::uint16_t value) {
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
    out_.push_back(static_cast<std::uint8_t>(value));
}

void OctetWriter::u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value >> 16));
    u16(static_cast<std::uint16_t>(value));
}

void OctetWriter::octets(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void OctetWriter::cString(std::string_view text, std::size_t maxWithNul, const char* field) {
    // Both checks come before the insert, so a refused text leaves the output as it was.
    if (text.size() + 1 > maxWithNul) {
        throw PduError(std::string(field) + " is longer than " + std::to_string(maxWithNul - 1) +
                       " characters");
    }
    if (text.find('\0') != std::string_view::npos) {
        throw PduError(std::string(field) + " contains a NUL character");
    }
    out_.insert(out_.end(), text.begin(), text.end());
    out_.push_back(0);
}

void OctetReader::require(std::size_t count, const char* field) const {
    // position_ never passes the end, so this subtraction cannot wrap, whereas position_ + count
    // could overflow for a huge count.
    if (in_.size() - position_ < count) {
        throw PduError(std::string("PDU ends inside ") + field);
    }
}

std::uint8_t OctetReader::u8(const char* field) {
    require(1, field);
    return in_[position_++];
}

std::uint16_t OctetReader::u16(const char* field) {
    require(2, field);
    auto value = static_cast<std::uint16_t>(in_[position_] << 8 | in_[position_ + 1]);
    position_ += 2;
    return value;
}

std::uint32_t OctetReader::u32(const char* field) {
    // The high half is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation. Octets 00 01 00 02 give 0x00010002.
    std::uint32_t high = u16(field);
    return high << 16 | u16(field);
}

std::vector<std::uint8_t> OctetReader::octets(std::size_t count, const char* field) {
    require(count, field);
    auto first = in_.begin() + static_cast<std::ptrdiff_t>(position_);
    position_ += count;
    return {first, first + static_cast<std::ptrdiff_t>(count)};
}

std::string OctetReader::cString(std::size_t maxWithNul, const char* field) {
    auto rest = in_.subspan(position_);
    // The search covers at most maxWithNul octets. If no NUL is found, a shorter window means the
    // PDU ended, and a full one means the field is too long.
    auto window = rest.first(std::min(rest.size(), maxWithNul));
    auto nul = std::find(window.begin(), window.end(), std::uint8_t{0});
    if (nul == window.end()) {
        if (window.size() < maxWithNul) {
            throw PduError(std::string("PDU ends inside ") + field);
        }
        throw PduError(std::string(field) + " is not terminated within " +
                       std::to_string(maxWithNul) + " octets");
    }
    std::string text(window.begin(), nul);
    // Steps over the NUL too: for "AB" and its NUL the position moves by 3.
    position_ += text.size() + 1;
    return text;
}

std::vector<Tlv> readTlvs(OctetReader& in) {
    std::vector<Tlv> tlvs;
    // Each round consumes at least the four octets of tag and length or throws, so the loop ends.
    // A length of zero gives an empty value.
    while (!in.atEnd()) {
        std::uint16_t tag = in.u16("a parameter tag");
        std::uint16_t length = in.u16("a parameter length");
        tlvs.push_back({tag, in.octets(length, "a parameter value")});
    }
    return tlvs;
}

void writeTlv(OctetWriter& out, std::uint16_t tag, std::span<const std::uint8_t> value) {
    out.u16(tag);
    out.u16(static_cast<std::uint16_t>(value.size()));
    out.octets(value);
}

}  // namespace sendrik::smpp
