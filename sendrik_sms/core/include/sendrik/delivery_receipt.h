#pragma once

#include <string>
#include <string_view>

namespace sendrik {

// What an SMSC's delivery receipt says about one message, in the texts of
// the receipt format of SMPP 3.4 Appendix B. Fields the receipt lacks are
// empty.
struct DeliveryReceipt {
    std::string MessageId;
    // DELIVRD, UNDELIV, EXPIRED, REJECTD, DELETED, UNKNOWN, or the
    // intermediate ENROUTE and ACCEPTD.
    std::string State;
    std::string Error;
    // YYMMDDhhmm as the SMSC wrote it.
    std::string DoneDate;
    // The deliver_sm's source_addr: the handset the message went to.
    std::string Handset;
};

// A final state ends the message's story; ENROUTE and ACCEPTD only tell
// that it is on its way.
inline bool IsFinalState(std::string_view state) {
    return state == "DELIVRD" || state == "UNDELIV" || state == "EXPIRED" || state == "REJECTD" ||
           state == "DELETED" || state == "UNKNOWN";
}

}  // namespace sendrik
