#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sendrik/gateway/smpp_pdu.h"

namespace sendrik::smpp {

// Appends big-endian integers and C-octet strings to a PDU under construction.
class OctetWriter {
  public:
    explicit OctetWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t value) { out_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void octets(std::span<const std::uint8_t> bytes);
    // Throws PduError when the text and its NUL exceed maxWithNul octets or
    // the text holds a NUL of its own.
    void cString(std::string_view text, std::size_t maxWithNul, const char* field);

  private:
    std::vector<std::uint8_t>& out_;
};

// Reads a PDU body front to back; every read past the end, and every C-octet
// string without its NUL inside the field's maximum, throws PduError.
class OctetReader {
  public:
    explicit OctetReader(std::span<const std::uint8_t> in) : in_(in) {}

    std::uint8_t u8(const char* field);
    std::uint16_t u16(const char* field);
    std::uint32_t u32(const char* field);
    std::vector<std::uint8_t> octets(std::size_t count, const char* field);
    std::string cString(std::size_t maxWithNul, const char* field);

    bool atEnd() const { return position_ == in_.size(); }

  private:
    void require(std::size_t count, const char* field) const;

    std::span<const std::uint8_t> in_;
    std::size_t position_ = 0;
};

// One optional parameter of a PDU body.
struct Tlv {
    std::uint16_t tag;
    std::vector<std::uint8_t> value;
};

// Optional parameters: tag, length, value, until the body ends.
std::vector<Tlv> readTlvs(OctetReader& in);
// One optional parameter; the caller keeps the value within 65535 octets.
void writeTlv(OctetWriter& out, std::uint16_t tag, std::span<const std::uint8_t> value);

}  // namespace sendrik::smpp
