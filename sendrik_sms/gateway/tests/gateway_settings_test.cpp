#include "sendrik/gateway/gateway_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "sendrik/sms_gateway.h"
#include "test_support/temp_dir.h"

namespace {

using namespace sendrik::gateway;
using sendrik::GatewayError;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

class GatewaySettingsFile : public testing::Test {
  protected:
    // A test that does not call this leaves SENDRIK_SMPP_CONFIG out of the map, unless it sets the
    // variable itself, and so loads with no file named.
    void writeConfig(const std::string& content) {
        dir_.write("gw.conf", content);
        variables_["SENDRIK_SMPP_CONFIG"] = (dir_ / "gw.conf").string();
    }

    // The lookup alone can only answer for names the loader asks about. The separate list of names
    // lets it notice variables it does not know.
    GatewaySettings load() {
        std::vector<std::string> names;
        for (const auto& variable : variables_) names.push_back(variable.first);
        return loadGatewaySettings(
            [this](const char* name) -> std::optional<std::string> {
                auto found = variables_.find(name);
                // An absent variable gives nullopt, which stays distinct from one set to an empty
                // string.
                if (found == variables_.end()) return std::nullopt;
                return found->second;
            },
            names);
    }

    // Catches GatewayError alone, so an exception of another type leaves the function and fails
    // the test. When loading succeeds, the text "no error" makes the matcher fail with a readable
    // message.
    std::string errorOf() {
        try {
            load();
        } catch (const GatewayError& error) {
            return error.what();
        }
        return "no error";
    }

    test_support::TempDir dir_;
    std::map<std::string, std::string> variables_;
};

TEST_F(GatewaySettingsFile, reads_every_key_and_skips_comments) {
    writeConfig(
        "# account from the operator\n"
        "backend = com\n"
        "system_id = sendrik\n"
        "password=pw 123\n"
        "\n"
        "system_type = VMA\n"
        "coding = ksc5601\n"
        "connect_timeout_ms = 1500\n"
        "response_timeout_ms = 2500\n");
    GatewaySettings settings = load();
    EXPECT_EQ(settings.backend, Backend::Com);
    EXPECT_EQ(settings.systemId, "sendrik");
    EXPECT_EQ(settings.password, "pw 123");
    EXPECT_EQ(settings.systemType, "VMA");
    EXPECT_EQ(settings.coding, TextCoding::Ksc5601);
    EXPECT_EQ(settings.connectTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(settings.responseTimeout, std::chrono::milliseconds(2500));
}

// The test creates none of the named files, yet loading succeeds: the paths come back as plain
// text. Switching tls_verify_peer off matters here because its default is on, so a key that was
// ignored would show.
TEST_F(GatewaySettingsFile, reads_the_tls_keys) {
    writeConfig(
        "tls = on\n"
        "tls_ca_file = /etc/sendrik/smsc-ca.pem\n"
        "tls_verify_peer = off\n"
        "tls_server_name = smsc.example.net\n"
        "tls_cert_file = client.pem\n"
        "tls_key_file = client.key\n");
    GatewaySettings settings = load();
    EXPECT_TRUE(settings.tls.enabled);
    EXPECT_EQ(settings.tls.caFile, "/etc/sendrik/smsc-ca.pem");
    EXPECT_FALSE(settings.tls.verifyPeer);
    EXPECT_EQ(settings.tls.serverName, "smsc.example.net");
    EXPECT_EQ(settings.tls.certFile, "client.pem");
    EXPECT_EQ(settings.tls.keyFile, "client.key");
}

// The map is empty here, so these values come from the loader itself.
TEST_F(GatewaySettingsFile, tls_is_off_and_checks_the_peer_by_default) {
    GatewaySettings settings = load();
    EXPECT_FALSE(settings.tls.enabled);
    EXPECT_TRUE(settings.tls.verifyPeer);
    EXPECT_EQ(settings.tls.caFile, "");
}

// The variable is enough by itself, with no settings file.
TEST_F(GatewaySettingsFile, tls_from_the_environment) {
    variables_["SENDRIK_SMPP_TLS"] = "on";
    EXPECT_TRUE(load().tls.enabled);
}

TEST_F(GatewaySettingsFile, client_certificate_without_its_key_is_an_error) {
    writeConfig("tls = on\ntls_cert_file = client.pem\n");
    EXPECT_THAT(errorOf(), HasSubstr("tls_cert_file or tls_key_file without the other"));
}

// The override works key by key: the password comes from the variable, while system_id, which has
// no variable here, keeps the value from the file.
TEST_F(GatewaySettingsFile, environment_overrides_the_file) {
    writeConfig("system_id = fromfile\npassword = filepw\n");
    variables_["SENDRIK_SMPP_PASSWORD"] = "envpw";
    GatewaySettings settings = load();
    EXPECT_EQ(settings.systemId, "fromfile");
    EXPECT_EQ(settings.password, "envpw");
}

TEST_F(GatewaySettingsFile, defaults_without_file_or_variables) {
    GatewaySettings settings = load();
    EXPECT_EQ(settings.backend, Backend::Smpp);
    EXPECT_EQ(settings.systemId, "");
    EXPECT_EQ(settings.coding, TextCoding::Ucs2);
    EXPECT_EQ(settings.responseTimeout, std::chrono::milliseconds(10000));
    EXPECT_FALSE(settings.receipts);
    EXPECT_EQ(settings.receiptWait, std::chrono::seconds(60));
    EXPECT_EQ(settings.receiptIdForm, sendrik::ReceiptIdForm::Auto);
}

// A wait of 0 is the lowest accepted value, not an error.
TEST_F(GatewaySettingsFile, reads_the_receipt_keys) {
    writeConfig(
        "receipts = on\n"
        "receipt_wait_s = 0\n"
        "receipt_id_form = hex-to-decimal\n");
    GatewaySettings settings = load();
    EXPECT_TRUE(settings.receipts);
    EXPECT_EQ(settings.receiptWait, std::chrono::seconds(0));
    EXPECT_EQ(settings.receiptIdForm, sendrik::ReceiptIdForm::HexToDecimal);
}

// The variables contradict the file for the first two keys, so a wrong precedence would show. The
// wait of 86400 seconds is the highest accepted value.
TEST_F(GatewaySettingsFile, receipt_keys_from_the_environment_win) {
    writeConfig("receipts = on\nreceipt_id_form = same\n");
    variables_["SENDRIK_SMPP_RECEIPTS"] = "off";
    variables_["SENDRIK_SMPP_RECEIPT_ID_FORM"] = "decimal-to-hex";
    variables_["SENDRIK_SMPP_RECEIPT_WAIT_S"] = "86400";
    GatewaySettings settings = load();
    EXPECT_FALSE(settings.receipts);
    EXPECT_EQ(settings.receiptIdForm, sendrik::ReceiptIdForm::DecimalToHex);
    EXPECT_EQ(settings.receiptWait, std::chrono::seconds(86400));
}

TEST_F(GatewaySettingsFile, reads_the_session_keys_and_their_defaults) {
    const GatewaySettings defaults = load();
    EXPECT_TRUE(defaults.reconnect);
    EXPECT_EQ(defaults.reconnectDelay, std::chrono::milliseconds(1000));
    EXPECT_EQ(defaults.reconnectMaxDelay, std::chrono::milliseconds(30000));
    EXPECT_EQ(defaults.reconnectGiveUp, std::chrono::seconds(600));
    EXPECT_EQ(defaults.enquireLink, std::chrono::seconds(30));
    EXPECT_EQ(defaults.uncertain, UncertainPolicy::Hold);
    EXPECT_EQ(defaults.sessions, 1);
    writeConfig(
        "reconnect = off\n"
        "reconnect_delay_ms = 250\n"
        "reconnect_max_delay_ms = 4000\n"
        "reconnect_give_up_s = 30\n"
        "enquire_link_s = 0\n"
        "uncertain = resend\n");
    variables_["SENDRIK_SMPP_SESSIONS"] = "16";
    const GatewaySettings settings = load();
    EXPECT_FALSE(settings.reconnect);
    EXPECT_EQ(settings.reconnectDelay, std::chrono::milliseconds(250));
    EXPECT_EQ(settings.reconnectMaxDelay, std::chrono::milliseconds(4000));
    EXPECT_EQ(settings.reconnectGiveUp, std::chrono::seconds(30));
    EXPECT_EQ(settings.enquireLink, std::chrono::seconds(0));
    EXPECT_EQ(settings.uncertain, UncertainPolicy::Resend);
    EXPECT_EQ(settings.sessions, 16);
}

TEST_F(GatewaySettingsFile, a_first_reconnect_wait_above_the_longest_is_an_error) {
    writeConfig("reconnect_delay_ms = 5000\nreconnect_max_delay_ms = 1000\n");
    EXPECT_THAT(errorOf(),
                HasSubstr("reconnect_delay_ms must not be above reconnect_max_delay_ms"));
}

struct BadEntry {
    const char* name;
    std::string content;
    std::string message;
};

class GatewaySettingsBadEntry : public GatewaySettingsFile,
                                public testing::WithParamInterface<BadEntry> {};

TEST_P(GatewaySettingsBadEntry, names_the_line_and_never_shows_the_password) {
    writeConfig("password = Zq9secr\n" + GetParam().content);
    EXPECT_THAT(errorOf(),
                AllOf(HasSubstr("gw.conf line 2: " + GetParam().message), Not(HasSubstr("Zq9"))));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GatewaySettingsBadEntry,
    testing::Values(
        BadEntry{"password_too_long", "password = Zq9secret9\n",
                 "password is longer than 8 characters"},
        BadEntry{"system_id_too_long", "system_id = abcdefghijklmnop\n",
                 "system_id is longer than 15 characters"},
        BadEntry{"unknown_coding", "coding = utf8\n", "coding must be ucs2 or ksc5601"},
        BadEntry{"unknown_backend", "backend = dcom\n", "backend must be smpp or com"},
        BadEntry{"timeout_not_a_number", "response_timeout_ms = soon\n",
                 "response_timeout_ms must be a number"},
        BadEntry{"timeout_zero", "connect_timeout_ms = 0\n", "connect_timeout_ms"},
        BadEntry{"nul_in_system_type", std::string("system_type = a\0b\n", 18),
                 "system_type contains a NUL character"},
        BadEntry{"unknown_key", "pasword = x\n", "unknown key (known keys: "},
        BadEntry{"secret_typed_before_the_equals_sign", "password: Zq9secr = x\n",
                 "unknown key (known keys: "},
        BadEntry{"no_equals_sign", "Zq9secr\n", "expected key = value"},
        BadEntry{"tls_not_a_switch", "tls = yes\n", "tls must be on or off"},
        BadEntry{"verify_peer_not_a_switch", "tls_verify_peer = 0\n",
                 "tls_verify_peer must be on or off"},
        BadEntry{"receipts_not_a_switch", "receipts = 1\n", "receipts must be on or off"},
        BadEntry{"receipt_wait_negative", "receipt_wait_s = -1\n",
                 "receipt_wait_s must be a number from 0 to 86400"},
        BadEntry{"receipt_wait_beyond_a_day", "receipt_wait_s = 86401\n",
                 "receipt_wait_s must be a number from 0 to 86400"},
        BadEntry{"reconnect_not_a_switch", "reconnect = yes\n", "reconnect must be on or off"},
        BadEntry{"uncertain_unknown", "uncertain = drop\n", "uncertain must be hold or resend"},
        BadEntry{"no_session", "sessions = 0\n", "sessions must be a number from 1 to 16"},
        BadEntry{"seventeen_sessions", "sessions = 17\n", "sessions must be a number from 1 to 16"},
        BadEntry{"enquire_beyond_an_hour", "enquire_link_s = 3601\n",
                 "enquire_link_s must be a number from 0 to 3600"},
        BadEntry{"give_up_never", "reconnect_give_up_s = 0\n",
                 "reconnect_give_up_s must be a number from 1 to 86400"},
        BadEntry{"receipt_id_form_unknown", "receipt_id_form = hex\n",
                 "receipt_id_form must be auto, same, hex-to-decimal or "
                 "decimal-to-hex"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GatewaySettingsFile, misspelt_variable_is_an_error_that_never_shows_its_value) {
    variables_["SENDRIK_SMPP_PASWORD"] = "Zq9secr";
    EXPECT_THAT(errorOf(), AllOf(HasSubstr("SENDRIK_SMPP_PASWORD: unknown SMPP gateway variable"),
                                 Not(HasSubstr("Zq9"))));
}

// SENDRIK_SMPPX has no underscore after SMPP, so it must not count as a misspelt gateway variable.
TEST_F(GatewaySettingsFile, variables_of_other_programs_are_left_alone) {
    variables_["SENDRIK_SMPPX"] = "x";
    variables_["HOME"] = "/home/x";
    EXPECT_EQ(load().systemId, "");
}

// One variable of this test program's own environment, for one test.
class ProcessVariable {
  public:
    ProcessVariable(const char* name, const char* value) : name_(name) {
#ifdef _WIN32
        _putenv_s(name, value);
#else
        setenv(name, value, 1);
#endif
    }
    ~ProcessVariable() {
#ifdef _WIN32
        // An empty value removes the variable.
        _putenv_s(name_.c_str(), "");
#else
        unsetenv(name_.c_str());
#endif
    }
    ProcessVariable(const ProcessVariable&) = delete;
    ProcessVariable& operator=(const ProcessVariable&) = delete;

  private:
    std::string name_;
};

TEST(GatewaySettingsOfTheProcess, take_a_variable_set_in_the_environment) {
    const ProcessVariable systemId("SENDRIK_SMPP_SYSTEM_ID", "fromenv");
    EXPECT_THAT(processEnvironmentNames(), Contains("SENDRIK_SMPP_SYSTEM_ID"));
    EXPECT_EQ(loadGatewaySettings().systemId, "fromenv");
}

TEST(GatewaySettingsOfTheProcess, refuse_a_misspelt_variable_of_the_environment) {
    const ProcessVariable misspelt("SENDRIK_SMPP_PASWORD", "Zq9secr");
    try {
        loadGatewaySettings();
        ADD_FAILURE() << "SENDRIK_SMPP_PASWORD was not refused";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(),
                    AllOf(HasSubstr("SENDRIK_SMPP_PASWORD: unknown SMPP gateway variable"),
                          Not(HasSubstr("Zq9"))));
    }
}

// The file is named but not written. Naming a missing file is an error, whereas naming none is
// fine and gives the defaults.
TEST_F(GatewaySettingsFile, named_file_that_is_missing_is_an_error) {
    variables_["SENDRIK_SMPP_CONFIG"] = (dir_ / "absent.conf").string();
    EXPECT_THAT(errorOf(), HasSubstr("cannot read the SMPP gateway settings"));
}

}  // namespace
