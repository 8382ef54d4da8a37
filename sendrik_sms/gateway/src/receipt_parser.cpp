#include "sendrik/gateway/receipt_parser.h"

#include <algorithm>
#include <array>
#include <string>

#include "app_support/ascii_case.h"
#include "app_support/blank_trim.h"

namespace sendrik::gateway {
namespace {

// Fields that the receipt does not keep are listed too, because their keys mark where the value
// before them ends.
enum class Field { Id, Sub, Dlvrd, SubmitDate, DoneDate, Stat, Err, Text };

struct Key {
    std::string_view name;
    Field field;
};

// "submit date:" before any shorter key it could hide.
constexpr std::array kKeys = {Key{"submit date:", Field::SubmitDate},
                              Key{"done date:", Field::DoneDate},
                              Key{"dlvrd:", Field::Dlvrd},
                              Key{"stat:", Field::Stat},
                              Key{"text:", Field::Text},
                              Key{"sub:", Field::Sub},
                              Key{"err:", Field::Err},
                              Key{"id:", Field::Id}};

// Offsets into the searched text. A value runs from its valueStart to the start of the next key
// found, or to the end of the text.
struct Found {
    std::size_t start;  // of the key
    std::size_t valueStart;
    Field field;
};

bool startsWithKey(std::string_view text, std::size_t at, std::string_view key) {
    if (text.size() - at < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (app_support::asciiLower(text[at + i]) != key[i]) return false;
    }
    return true;
}

// Keys begin the text or follow a blank, so "sub:" inside "submit date:"
// or "id:" inside a word is never taken for a key. "text:" is the last field
// and holds the customer's own words: nothing after it is a key, so a text
// holding " stat:" or " id:" cannot stand in for the SMSC's fields.
std::vector<Found> findKeys(std::string_view text) {
    std::vector<Found> found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && text[at - 1] != ' ') continue;
        for (const Key& key : kKeys) {
            if (startsWithKey(text, at, key.name)) {
                found.push_back({at, at + key.name.size(), key.field});
                if (key.field == Field::Text) return found;
                at += key.name.size() - 1;
                break;
            }
        }
    }
    return found;
}

// The spellings must match those in knownState, so that a state reads the same whether it came
// from the parameter or from the text.
std::string stateName(std::uint8_t state) {
    switch (state) {
        case smpp::message_state::kEnroute:
            return "ENROUTE";
        case smpp::message_state::kDelivered:
            return "DELIVRD";
        case smpp::message_state::kExpired:
            return "EXPIRED";
        case smpp::message_state::kDeleted:
            return "DELETED";
        case smpp::message_state::kUndeliverable:
            return "UNDELIV";
        case smpp::message_state::kAccepted:
            return "ACCEPTD";
        case smpp::message_state::kRejected:
            return "REJECTD";
        default:
            return "UNKNOWN";
    }
}

}  // namespace

DeliveryReceipt parseReceiptText(std::string_view text) {
    DeliveryReceipt receipt;
    const std::vector<Found> keys = findKeys(text);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t end = i + 1 < keys.size() ? keys[i + 1].start : text.size();
        std::string value(
            app_support::trimmed(text.substr(keys[i].valueStart, end - keys[i].valueStart)));
        switch (keys[i].field) {
            case Field::Id:
                receipt.MessageId = std::move(value);
                break;
            case Field::Stat:
                receipt.State = app_support::asciiUpperCased(value);
                break;
            case Field::Err:
                receipt.Error = std::move(value);
                break;
            case Field::DoneDate:
                receipt.DoneDate = std::move(value);
                break;
            default:
                break;
        }
    }
    return receipt;
}

// A state the SMSC wrote that is none of SMPP's counts as UNKNOWN, as does
// a receipt that names no state: either way the message's end is not known.
static std::string knownState(std::string state) {
    static constexpr std::array kStates = {"DELIVRD", "UNDELIV", "EXPIRED", "REJECTD",
                                           "DELETED", "UNKNOWN", "ENROUTE", "ACCEPTD"};
    const bool known = std::find(kStates.begin(), kStates.end(), state) != kStates.end();
    return known ? state : "UNKNOWN";
}

DeliveryReceipt receiptOf(const smpp::DeliverSm& deliver) {
    const std::vector<std::uint8_t>& octets = deliver.messageOctets();
    DeliveryReceipt receipt = parseReceiptText(
        std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
    if (deliver.receiptedMessageId) receipt.MessageId = *deliver.receiptedMessageId;
    receipt.Handset = deliver.sourceAddr;
    receipt.State =
        deliver.messageState ? stateName(*deliver.messageState) : knownState(receipt.State);
    return receipt;
}

}  // namespace sendrik::gateway
