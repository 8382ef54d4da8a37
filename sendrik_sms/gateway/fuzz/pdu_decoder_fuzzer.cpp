// Feeds arbitrary octets through the framer and every body decoder, as a
// hostile peer would: any input must end in a PDU or a PduError, never in a
// crash, a leak or an allocation beyond the PDU cap.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sendrik/gateway/message_coding.h"
#include "sendrik/gateway/pdu_framer.h"
#include "sendrik/gateway/receipt_parser.h"
#include "sendrik/gateway/smpp_deliver_sm.h"

using namespace sendrik::smpp;

namespace {

void decodeBody(const Pdu& pdu) {
    switch (pdu.commandId) {
        case command::kBindTransmitter:
            decodeBindTransmitter(pdu.body);
            break;
        case command::kBindTransmitterResp:
            decodeBindTransmitterResp(pdu.body);
            break;
        case command::kSubmitSmResp:
            decodeSubmitSmResp(pdu.body);
            break;
        case command::kDeliverSm:
            sendrik::gateway::receiptOf(decodeDeliverSm(pdu.body));
            break;
        default: {
            SubmitSm submit = decodeSubmitSm(pdu.body);
            sendrik::gateway::decodeMessage(submit.dataCoding, submit.messageOctets());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PduFramer framer;
    std::span input(data, size);
    // Split the input in two reads so partial frames are exercised too.
    std::size_t half = size / 2;
    try {
        framer.append(input.first(half));
        while (auto pdu = framer.next()) decodeBody(*pdu);
        framer.append(input.subspan(half));
        while (auto pdu = framer.next()) decodeBody(*pdu);
    } catch (const PduError&) {
    }
    return 0;
}
