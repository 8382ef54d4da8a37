#include "sendrik/gateway/tsend.h"

#include <gtest/gtest.h>

namespace {

using sendrik::ConnectOutcome;
using sendrik::GatewayError;
using sendrik::ISmsGateway;
using sendrik::TSend;

struct Calls {
    int created = 0;
    int destroyed = 0;
};

class CountedGateway : public ISmsGateway {
  public:
    explicit CountedGateway(Calls& calls) : calls_(calls) { ++calls_.created; }
    ~CountedGateway() override { ++calls_.destroyed; }

    ConnectOutcome ConnectToServer(const std::string&, std::int32_t port) override {
        return {port == 2000, {}, {}};
    }
    std::int16_t SendSMS(const std::string&, const std::string&, const std::string&) override {
        return -3;
    }

  private:
    Calls& calls_;
};

class TSendComponent : public testing::Test {
  protected:
    TSend makeSend() {
        return TSend([this] { return std::make_unique<CountedGateway>(calls_); });
    }
    Calls calls_;
};

TEST_F(TSendComponent, creates_its_gateway_on_the_first_use_only) {
    TSend send = makeSend();
    EXPECT_EQ(calls_.created, 0);
    EXPECT_TRUE(send.DefaultInterface().ConnectToServer("localhost", 2000).Connected);
    EXPECT_EQ(send.DefaultInterface().SendSMS("0101234", "hi", "02"), -3);
    EXPECT_EQ(calls_.created, 1);
}

TEST_F(TSendComponent, disconnect_releases_and_the_next_use_connects_again) {
    {
        TSend send = makeSend();
        send.Connect();
        send.Disconnect();
        EXPECT_EQ(calls_.destroyed, 1);
        send.DefaultInterface().SendSMS("1", "x", "2");
        EXPECT_EQ(calls_.created, 2);
    }
    EXPECT_EQ(calls_.destroyed, 2);  // released when the component is destroyed
}

TEST(TSend, without_a_gateway_fails_with_the_components_assertion) {
    TSend send([] { return nullptr; });
    try {
        send.DefaultInterface();
        FAIL() << "expected the assertion";
    } catch (const GatewayError& error) {
        EXPECT_STREQ(
            error.what(),
            "DefaultInterface is NULL. Component is not connected to Server. You must call "
            "'Connect' or 'ConnectTo' before this operation (SMSGATELib_TLB, line 262)");
    }
}

TEST(TSend, a_gateway_that_cannot_be_created_raises_its_own_error) {
    TSend send([]() -> std::unique_ptr<ISmsGateway> { throw GatewayError("settings unreadable"); });
    EXPECT_THROW(
        {
            try {
                send.DefaultInterface();
            } catch (const GatewayError& error) {
                EXPECT_STREQ(error.what(), "settings unreadable");
                throw;
            }
        },
        GatewayError);
}

}  // namespace
