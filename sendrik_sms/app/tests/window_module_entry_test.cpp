// The window module's guard against a program of another version, loaded into a program that has
// Qt already, as SendrikSMS has once the module is in.
#include <gtest/gtest.h>

#include "app_support/shared_library.h"
#include "window_module.h"

namespace sendrik {
namespace {

TEST(WindowModuleEntry, refuses_a_program_of_another_version) {
    app_support::SharedLibrary module;
    std::string error;
    ASSERT_TRUE(module.open(WINDOW_MODULE_FILE, error)) << error;
    const auto open =
        reinterpret_cast<OpenWindowSessionRoutine>(module.symbol(kOpenWindowSessionSymbol));
    ASSERT_NE(open, nullptr);
    char program[] = "SendrikSMS";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(open(argv, "0.0.0"), nullptr);
}

}  // namespace
}  // namespace sendrik
