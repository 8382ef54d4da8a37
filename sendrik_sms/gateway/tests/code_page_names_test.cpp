// The gateway's own files under names of a double-byte code page: the settings file that
// SENDRIK_SMPP_CONFIG names and, on Windows, the TLS files of its settings arrive as narrow names
// in the ANSI code page and must be read from the files of those characters; on POSIX they are
// bytes.
#include "test_support/code_page_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app_support/narrow_path.h"
#include "sendrik/gateway/gateway_settings.h"
#include "sendrik/sms_gateway.h"
#if defined(_WIN32)
#include "schannel_pem.h"
#endif

namespace sendrik::gateway {
namespace {

using test_support::CodePageNames;
using test_support::nativeName;

class GatewayCodePageNamesTest : public ::testing::TestWithParam<CodePageNames> {
  protected:
    void SetUp() override { SKIP_UNLESS_CODE_PAGE(GetParam().codePage); }

    // The row's file in the test's folder, named as the program holds names.
    std::string narrowPath(const test_support::CodePageText& name) const {
        return app_support::narrowFromPath(dir.path()) +
               static_cast<char>(std::filesystem::path::preferred_separator) + name.narrow;
    }
    GatewaySettings LoadNaming(const std::string& file) const {
        return loadGatewaySettings(
            [&file](const char* name) -> std::optional<std::string> {
                if (std::string(name) == "SENDRIK_SMPP_CONFIG") return file;
                return std::nullopt;
            },
            {"SENDRIK_SMPP_CONFIG"});
    }

    test_support::TempDir dir;
};

TEST_P(GatewayCodePageNamesTest, the_settings_file_is_read_under_its_name) {
    test_support::writeFile(dir.path() / nativeName(GetParam().file), "window = 7\n");

    EXPECT_EQ(LoadNaming(narrowPath(GetParam().file)).window, 7);
}

TEST_P(GatewayCodePageNamesTest, a_missing_settings_file_is_told_by_its_name) {
    test_support::writeFile(dir.path() / nativeName(GetParam().file), "window = 7\n");
    const std::string missing = narrowPath(GetParam().other);

    try {
        LoadNaming(missing);
        FAIL() << "a missing settings file was taken";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), ::testing::EndsWith(missing));
    }
}

#if defined(_WIN32)
TEST_P(GatewayCodePageNamesTest, a_tls_file_is_read_under_its_name) {
    test_support::writeFile(dir.path() / nativeName(GetParam().file),
                            "-----BEGIN CERTIFICATE-----\nAAEC\n-----END CERTIFICATE-----\n");

    const std::vector<schannel::Der> blocks =
        schannel::readPemBlocks("tls_ca_file", narrowPath(GetParam().file), "CERTIFICATE");

    EXPECT_EQ(blocks, (std::vector<schannel::Der>{{0, 1, 2}}));
}
#endif

INSTANTIATE_TEST_SUITE_P(Languages, GatewayCodePageNamesTest,
                         ::testing::ValuesIn(test_support::codePageNames()),
                         test_support::codePageRowName);

}  // namespace
}  // namespace sendrik::gateway
