#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "sendrik/gateway/smpp_commands.h"

// SMPP 3.4 protocol data units as plain values: the 16-octet header with its
// body octets (section 3.2), and the few bodies a transmitter and an SMSC
// exchange. All integers on the wire are big-endian; text fields are
// NUL-terminated C-octet strings with a protocol maximum that includes the NUL
// (section 3.1).
namespace sendrik::smpp {

// Input that is not a well-formed PDU. The connection that delivered it cannot
// be trusted any further.
class PduError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// command_status values (section 5.1.3).
namespace status {
constexpr std::uint32_t kOk = 0x00;
constexpr std::uint32_t kInvalidMessageLength = 0x01;
constexpr std::uint32_t kInvalidCommandLength = 0x02;
constexpr std::uint32_t kInvalidCommandId = 0x03;
constexpr std::uint32_t kIncorrectBindStatus = 0x04;  // ESME_RINVBNDSTS
constexpr std::uint32_t kAlreadyBound = 0x05;
constexpr std::uint32_t kSystemError = 0x08;
constexpr std::uint32_t kInvalidSourceAddress = 0x0A;
constexpr std::uint32_t kInvalidDestinationAddress = 0x0B;
constexpr std::uint32_t kInvalidPassword = 0x0E;
constexpr std::uint32_t kInvalidSystemId = 0x0F;
constexpr std::uint32_t kBindFailed = 0x0D;
constexpr std::uint32_t kInvalidSystemType = 0x53;
// The two ways an SMSC says "slow down" rather than "no".
constexpr std::uint32_t kMessageQueueFull = 0x14;
constexpr std::uint32_t kThrottled = 0x58;
}  // namespace status

// data_coding values (section 5.2.19).
namespace data_coding {
constexpr std::uint8_t kDefaultAlphabet = 0x00;
constexpr std::uint8_t kIa5 = 0x01;
constexpr std::uint8_t kLatin1 = 0x03;
constexpr std::uint8_t kUcs2 = 0x08;
constexpr std::uint8_t kKsc5601 = 0x0E;
}  // namespace data_coding

constexpr std::size_t kHeaderLength = 16;
// Largest PDU either side accepts: a message_payload of up to 64 KiB (section
// 5.3.2.32) plus the
// rest of a submit_sm. Anything longer is treated as a framing error rather
// than buffered.
constexpr std::size_t kMaxPduLength = 0x10000 + 512;

// C-octet string maxima, NUL included (the bodies' tables in sections 4.1 and
// 4.4).
constexpr std::size_t kSystemIdMax = 16;
constexpr std::size_t kPasswordMax = 9;
constexpr std::size_t kSystemTypeMax = 13;
constexpr std::size_t kAddressMax = 21;
constexpr std::size_t kMessageIdMax = 65;

struct Pdu {
    std::uint32_t commandId = 0;
    std::uint32_t commandStatus = 0;
    std::uint32_t sequenceNumber = 0;
    std::vector<std::uint8_t> body;

    bool isResponse() const { return (commandId & command::kResponseBit) != 0; }
    bool operator==(const Pdu&) const = default;
};

// The whole frame: command_length, the header fields, then the body.
std::vector<std::uint8_t> encodePdu(const Pdu& pdu);
// One whole frame whose command_length matches its size.
Pdu decodePdu(std::span<const std::uint8_t> frame);

// bind_transmitter (section 4.1.1).
struct BindTransmitter {
    std::string systemId;
    std::string password;
    std::string systemType;
    std::uint8_t interfaceVersion = 0x34;
    std::uint8_t addrTon = 0;
    std::uint8_t addrNpi = 0;
    std::string addressRange;
    bool operator==(const BindTransmitter&) const = default;
};

// bind_transmitter_resp (section 4.1.2); also the body of an error response,
// which some SMSCs send empty.
struct BindTransmitterResp {
    std::string systemId;
    bool operator==(const BindTransmitterResp&) const = default;
};

// The mandatory fields submit_sm (section 4.4.1) and deliver_sm (section
// 4.6.1) share, with the message_payload parameter (section 5.3.2.32) either
// may carry instead of short_message (short_message is then empty: the two
// exclude each other). The body layout also holds schedule_delivery_time,
// validity_period, replace_if_present_flag and sm_default_msg_id, which only
// submit_sm uses.
struct ShortMessageFields {
    std::string serviceType;
    std::uint8_t sourceAddrTon = 0;
    std::uint8_t sourceAddrNpi = 0;
    std::string sourceAddr;
    std::uint8_t destAddrTon = 0;
    std::uint8_t destAddrNpi = 0;
    std::string destinationAddr;
    std::uint8_t esmClass = 0;
    std::uint8_t protocolId = 0;
    std::uint8_t priorityFlag = 0;
    std::uint8_t registeredDelivery = 0;
    std::uint8_t dataCoding = 0;
    std::vector<std::uint8_t> shortMessage;
    std::optional<std::vector<std::uint8_t>> messagePayload;
    bool operator==(const ShortMessageFields&) const = default;

    // The message octets, wherever they were carried.
    const std::vector<std::uint8_t>& messageOctets() const;
};

// The fields of that layout only submit_sm fills; deliver_sm sends them NULL.
struct SubmitOnlyFields {
    std::string scheduleDeliveryTime;
    std::string validityPeriod;
    std::uint8_t replaceIfPresentFlag = 0;
    std::uint8_t smDefaultMsgId = 0;
    bool operator==(const SubmitOnlyFields&) const = default;
};

// submit_sm (section 4.4.1).
struct SubmitSm : ShortMessageFields, SubmitOnlyFields {
    bool operator==(const SubmitSm&) const = default;
};

// submit_sm_resp (section 4.4.2).
struct SubmitSmResp {
    std::string messageId;
    bool operator==(const SubmitSmResp&) const = default;
};

std::vector<std::uint8_t> encodeBody(const BindTransmitter& bind);
std::vector<std::uint8_t> encodeBody(const BindTransmitterResp& resp);
std::vector<std::uint8_t> encodeBody(const SubmitSm& submit);
std::vector<std::uint8_t> encodeBody(const SubmitSmResp& resp);

BindTransmitter decodeBindTransmitter(std::span<const std::uint8_t> body);
BindTransmitterResp decodeBindTransmitterResp(std::span<const std::uint8_t> body);
SubmitSm decodeSubmitSm(std::span<const std::uint8_t> body);
SubmitSmResp decodeSubmitSmResp(std::span<const std::uint8_t> body);

// The command_status of a response to a request. A generic_nack (section 4.3)
// never accepts
// anything: one that carries status 0 still refuses, as "invalid command" like
// any request the peer could not take.
std::uint32_t responseStatus(const Pdu& response);

}  // namespace sendrik::smpp
