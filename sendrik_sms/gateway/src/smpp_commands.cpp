#include "sendrik/gateway/smpp_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace sendrik::smpp {
namespace {

struct CommandEntry {
    std::uint32_t id;
    std::string_view name;
};

using namespace command;

constexpr std::array kCommands{
    CommandEntry{kGenericNack, "generic_nack"},
    CommandEntry{kBindReceiver, "bind_receiver"},
    CommandEntry{kBindReceiverResp, "bind_receiver_resp"},
    CommandEntry{kBindTransmitter, "bind_transmitter"},
    CommandEntry{kBindTransmitterResp, "bind_transmitter_resp"},
    CommandEntry{kQuerySm, "query_sm"},
    CommandEntry{kQuerySmResp, "query_sm_resp"},
    CommandEntry{kSubmitSm, "submit_sm"},
    CommandEntry{kSubmitSmResp, "submit_sm_resp"},
    CommandEntry{kDeliverSm, "deliver_sm"},
    CommandEntry{kDeliverSmResp, "deliver_sm_resp"},
    CommandEntry{kUnbind, "unbind"},
    CommandEntry{kUnbindResp, "unbind_resp"},
    CommandEntry{kReplaceSm, "replace_sm"},
    CommandEntry{kReplaceSmResp, "replace_sm_resp"},
    CommandEntry{kCancelSm, "cancel_sm"},
    CommandEntry{kCancelSmResp, "cancel_sm_resp"},
    CommandEntry{kBindTransceiver, "bind_transceiver"},
    CommandEntry{kBindTransceiverResp, "bind_transceiver_resp"},
    CommandEntry{kOutbind, "outbind"},
    CommandEntry{kEnquireLink, "enquire_link"},
    CommandEntry{kEnquireLinkResp, "enquire_link_resp"},
    CommandEntry{kSubmitMulti, "submit_multi"},
    CommandEntry{kSubmitMultiResp, "submit_multi_resp"},
    CommandEntry{kAlertNotification, "alert_notification"},
    CommandEntry{kDataSm, "data_sm"},
    CommandEntry{kDataSmResp, "data_sm_resp"},
};

}  // namespace

std::string commandName(std::uint32_t commandId) {
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(),
                     [commandId](const CommandEntry& e) { return e.id == commandId; });
    if (found != kCommands.end()) return std::string(found->name);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", commandId);
    return std::string("command ") + hex;
}

}  // namespace sendrik::smpp
