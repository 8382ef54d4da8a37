#pragma once

#include <cstdint>
#include <string>

// Every SMPP 3.4 command_id (section 5.1.2.1) in one table, so that each
// message about a PDU can name it, whichever part of the session met it.
namespace sendrik::smpp {

namespace command {
constexpr std::uint32_t kGenericNack = 0x80000000;
constexpr std::uint32_t kBindReceiver = 0x00000001;
constexpr std::uint32_t kBindReceiverResp = 0x80000001;
constexpr std::uint32_t kBindTransmitter = 0x00000002;
constexpr std::uint32_t kBindTransmitterResp = 0x80000002;
constexpr std::uint32_t kQuerySm = 0x00000003;
constexpr std::uint32_t kQuerySmResp = 0x80000003;
constexpr std::uint32_t kSubmitSm = 0x00000004;
constexpr std::uint32_t kSubmitSmResp = 0x80000004;
constexpr std::uint32_t kDeliverSm = 0x00000005;
constexpr std::uint32_t kDeliverSmResp = 0x80000005;
constexpr std::uint32_t kUnbind = 0x00000006;
constexpr std::uint32_t kUnbindResp = 0x80000006;
constexpr std::uint32_t kReplaceSm = 0x00000007;
constexpr std::uint32_t kReplaceSmResp = 0x80000007;
constexpr std::uint32_t kCancelSm = 0x00000008;
constexpr std::uint32_t kCancelSmResp = 0x80000008;
constexpr std::uint32_t kBindTransceiver = 0x00000009;
constexpr std::uint32_t kBindTransceiverResp = 0x80000009;
constexpr std::uint32_t kOutbind = 0x0000000B;
constexpr std::uint32_t kEnquireLink = 0x00000015;
constexpr std::uint32_t kEnquireLinkResp = 0x80000015;
constexpr std::uint32_t kSubmitMulti = 0x00000021;
constexpr std::uint32_t kSubmitMultiResp = 0x80000021;
constexpr std::uint32_t kAlertNotification = 0x00000102;
constexpr std::uint32_t kDataSm = 0x00000103;
constexpr std::uint32_t kDataSmResp = 0x80000103;
// Every response id is its request id with the top bit set.
constexpr std::uint32_t kResponseBit = 0x80000000;
}  // namespace command

// The command's name as the protocol writes it ("bind_transceiver_resp"), or
// "command 0x…" for an id the protocol does not define.
std::string commandName(std::uint32_t commandId);

}  // namespace sendrik::smpp
