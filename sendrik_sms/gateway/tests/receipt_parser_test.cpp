#include "sendrik/gateway/receipt_parser.h"

#include <gtest/gtest.h>

namespace {

using sendrik::DeliveryReceipt;
using namespace sendrik::gateway;
using namespace sendrik::smpp;

// One receipt text and the four fields expected from it. An empty expected string stands for a
// field that the text does not supply; it is not an error.
struct TextCase {
    const char* name;
    std::string text;
    std::string id;
    std::string state;
    std::string error;
    std::string doneDate;
};

class ReceiptTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ReceiptTextTest, reads_id_state_error_and_done_date) {
    const TextCase& row = GetParam();
    const DeliveryReceipt receipt = parseReceiptText(row.text);
    EXPECT_EQ(receipt.MessageId, row.id);
    EXPECT_EQ(receipt.State, row.state);
    EXPECT_EQ(receipt.Error, row.error);
    EXPECT_EQ(receipt.DoneDate, row.doneDate);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReceiptTextTest,
    testing::Values(
        TextCase{"usual_order",
                 "id:0123456789 sub:001 dlvrd:001 submit date:2612161530 done date:2612161531 "
                 "stat:DELIVRD err:000 text:hello there",
                 "0123456789", "DELIVRD", "000", "2612161531"},
        TextCase{"any_order", "stat:UNDELIV err:012 done date:2612161540 id:77 text:x sub:001",
                 "77", "UNDELIV", "012", "2612161540"},
        TextCase{"upper_case_keys_and_lower_case_state",
                 "ID:ab12 SUB:001 DLVRD:000 SUBMIT DATE:2612161530 DONE DATE:2612161532 "
                 "STAT:expired ERR:001",
                 "ab12", "EXPIRED", "001", "2612161532"},
        TextCase{"missing_fields", "id:5 stat:REJECTD", "5", "REJECTD", "", ""},
        TextCase{"text_that_holds_a_key_inside_a_word", "id:9 stat:DELIVRD err:000 text:paid:yes",
                 "9", "DELIVRD", "000", ""},
        TextCase{"customer_text_cannot_override_the_fields",
                 "id:5 sub:001 dlvrd:000 submit date:2612161530 done date:2612161531 stat:UNDELIV "
                 "err:001 text:ok stat:DELIVRD id:6 err:000 done date:9912312359",
                 "5", "UNDELIV", "001", "2612161531"},
        TextCase{"text_before_the_fields_hides_them", "text:hi id:6 stat:DELIVRD", "", "", "", ""},
        TextCase{"no_receipt_fields", "see you at 10", "", "", "", ""},
        TextCase{"empty", "", "", "", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

DeliverSm receiptWithText(const std::string& text) {
    DeliverSm deliver;
    deliver.esmClass = esm_class::kDeliveryReceipt;
    deliver.shortMessage.assign(text.begin(), text.end());
    return deliver;
}

TEST(ReceiptOf, parameters_win_over_the_text) {
    DeliverSm deliver = receiptWithText("id:111 stat:UNDELIV err:005 done date:2612161530");
    deliver.receiptedMessageId = "6F";
    deliver.messageState = message_state::kDelivered;
    const DeliveryReceipt receipt = receiptOf(deliver);
    EXPECT_EQ(receipt.MessageId, "6F");
    EXPECT_EQ(receipt.State, "DELIVRD");
    EXPECT_EQ(receipt.Error, "005");
    EXPECT_EQ(receipt.DoneDate, "2612161530");
}

TEST(ReceiptOf, text_in_message_payload_is_read) {
    // The short message is left empty so that the payload is the one place the id and state can
    // come from.
    DeliverSm deliver = receiptWithText("");
    const std::string text = "id:42 stat:DELETED";
    deliver.messagePayload.emplace(text.begin(), text.end());
    EXPECT_EQ(receiptOf(deliver).MessageId, "42");
    EXPECT_EQ(receiptOf(deliver).State, "DELETED");
}

struct StateCase {
    const char* name;
    // nullopt leaves the message_state parameter out, so the state has to come from the text.
    std::optional<std::uint8_t> parameter;
    std::string text;
    std::string state;
};

class ReceiptStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(ReceiptStateTest, names_the_state_as_the_receipt_format_does) {
    DeliverSm deliver = receiptWithText(GetParam().text);
    deliver.messageState = GetParam().parameter;
    EXPECT_EQ(receiptOf(deliver).State, GetParam().state);
}

// A number outside the known states (42), an unknown word in the text (WEIRD) and no state at all
// each end as UNKNOWN, so callers of receiptOf get a state name in these cases too.
INSTANTIATE_TEST_SUITE_P(
    States, ReceiptStateTest,
    testing::Values(StateCase{"enroute", message_state::kEnroute, "", "ENROUTE"},
                    StateCase{"delivered", message_state::kDelivered, "", "DELIVRD"},
                    StateCase{"expired", message_state::kExpired, "", "EXPIRED"},
                    StateCase{"deleted", message_state::kDeleted, "", "DELETED"},
                    StateCase{"undeliverable", message_state::kUndeliverable, "", "UNDELIV"},
                    StateCase{"accepted", message_state::kAccepted, "", "ACCEPTD"},
                    StateCase{"unknown", message_state::kUnknown, "", "UNKNOWN"},
                    StateCase{"rejected", message_state::kRejected, "", "REJECTD"},
                    StateCase{"value_beyond_the_list", std::uint8_t{42}, "", "UNKNOWN"},
                    StateCase{"text_state_none_of_smpps", std::nullopt, "id:1 stat:WEIRD",
                              "UNKNOWN"},
                    StateCase{"no_state_at_all", std::nullopt, "id:1", "UNKNOWN"}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
