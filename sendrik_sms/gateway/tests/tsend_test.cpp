/*
 * Tests TSend by itself, with a fake backend in place of a network connection. The factory given
 * to TSend creates RecordingBackend objects that report into a Calls owned by the fixture, so the
 * counts and arguments can still be read once a backend is gone. The tests follow a backend from
 * its creation on first use to its release, then cover text conversion and factories that return
 * null or throw.
 */
#include "sendrik/gateway/tsend.h"

#include <gtest/gtest.h>

namespace {

using sendrik::GatewayError;
using sendrik::TSend;
using sendrik::gateway::SmsBackend;

struct Calls {
    int created = 0;
    int destroyed = 0;
    std::vector<std::u16string> arguments;
};

class RecordingBackend : public SmsBackend {
  public:
    explicit RecordingBackend(Calls& calls) : calls_(calls) { ++calls_.created; }
    ~RecordingBackend() override { ++calls_.destroyed; }

    std::int32_t ConnectToServer(const std::u16string& address, std::int32_t port) override {
        // Replaced on each call, so a test sees the arguments of the latest call only.
        calls_.arguments = {address};
        // Port 2000 is the one the fake accepts; with another port the call still records its
        // address.
        return port == 2000 ? 1 : 0;
    }
    std::int16_t SendSMS(const std::u16string& digits2, const std::u16string& message,
                         const std::u16string& digits3) override {
        calls_.arguments = {digits2, message, digits3};
        // An unusual value, so a test can tell that TSend hands the backend's result through
        // unchanged.
        return -3;
    }

  private:
    Calls& calls_;
};

class TSendComponent : public testing::Test {
  protected:
    TSend makeSend() {
        return TSend([this] { return std::make_unique<RecordingBackend>(calls_); });
    }
    // Backends hold a reference to this, so it must outlive every TSend made by the fixture.
    Calls calls_;
};

TEST_F(TSendComponent, creates_its_backend_on_the_first_call_only) {
    TSend send = makeSend();
    EXPECT_EQ(calls_.created, 0);
    EXPECT_EQ(send.ConnectToServer("localhost", 2000), 1);
    EXPECT_EQ(send.SendSMS("0101234", "hi", "02"), -3);
    EXPECT_EQ(calls_.created, 1);
}

TEST_F(TSendComponent, disconnect_releases_and_the_next_call_connects_again) {
    {
        TSend send = makeSend();
        // Creates the first backend without contacting a server; Disconnect must then destroy it
        // at once.
        send.Connect();
        send.Disconnect();
        EXPECT_EQ(calls_.destroyed, 1);
        // Works without another Connect, because the call itself creates the second backend.
        send.SendSMS("1", "x", "2");
        EXPECT_EQ(calls_.created, 2);
    }
    EXPECT_EQ(calls_.destroyed, 2);  // released when the component is destroyed
}

TEST_F(TSendComponent, converts_texts_from_the_system_code_page) {
    TSend send = makeSend();
    // The 80-byte field cut the last Hangul syllable after two of its three bytes.
    send.SendSMS("01012345678", "안녕 \xEA\xB0", "0212345678");
    EXPECT_EQ(calls_.arguments,
              (std::vector<std::u16string>{u"01012345678", u"안녕 ", u"0212345678"}));
    send.ConnectToServer("smsc.example", 9);
    EXPECT_EQ(calls_.arguments, std::vector<std::u16string>{u"smsc.example"});
}

TEST(TSend, without_a_backend_fails_with_the_components_assertion) {
    // A null backend is not noticed at construction. The error comes with the first call that
    // needs one.
    TSend send([] { return nullptr; });
    try {
        send.SendSMS("1", "x", "2");
        FAIL() << "expected the assertion";
    } catch (const GatewayError& error) {
        EXPECT_STREQ(
            error.what(),
            "DefaultInterface is NULL. Component is not connected to Server. You must call "
            "'Connect' or 'ConnectTo' before this operation (SMSGATELib_TLB, line 262)");
    }
}

TEST(TSend, a_backend_that_cannot_be_created_raises_its_own_error) {
    TSend send([]() -> std::unique_ptr<SmsBackend> { throw GatewayError("settings unreadable"); });
    EXPECT_THROW(
        {
            try {
                send.ConnectToServer("localhost", 2000);
            } catch (const GatewayError& error) {
                EXPECT_STREQ(error.what(), "settings unreadable");
                // Rethrown so that EXPECT_THROW can check the type; the inner catch is there to
                // check the text.
                throw;
            }
        },
        GatewayError);
}

}  // namespace
