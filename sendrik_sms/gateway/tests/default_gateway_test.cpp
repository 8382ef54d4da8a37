#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"

namespace sendrik::gateway {
namespace {

// SENDRIK_SMPP_BACKEND for the length of one case.
class BackendVariable {
  public:
    explicit BackendVariable(const char* value) { set(value); }
    ~BackendVariable() { set(nullptr); }
    BackendVariable(const BackendVariable&) = delete;
    BackendVariable& operator=(const BackendVariable&) = delete;

  private:
    static void set(const char* value) {
#ifdef _WIN32
        _putenv_s(kName, value != nullptr ? value : "");
#else
        value != nullptr ? setenv(kName, value, 1) : unsetenv(kName);
#endif
    }
    static constexpr const char* kName = "SENDRIK_SMPP_BACKEND";
};

TEST(DefaultGateway, is_the_smpp_session_unless_the_backend_names_the_com_server) {
    EXPECT_NE(dynamic_cast<SmppBackend*>(createDefaultGateway().get()), nullptr);
    const BackendVariable com("com");
    try {
        createDefaultGateway();
        FAIL() << "a gateway was made without an SMS COM server";
    } catch (const GatewayError& error) {
#ifdef _WIN32
        // No SMS COM server is registered here: Windows's reason, not a refusal of the setting.
        EXPECT_THAT(error.what(), testing::Not(testing::HasSubstr("backend = com")));
#else
        EXPECT_STREQ(error.what(),
                     "backend = com: the SMS COM server is a Windows program; use backend = smpp");
#endif
    }
}

}  // namespace
}  // namespace sendrik::gateway
