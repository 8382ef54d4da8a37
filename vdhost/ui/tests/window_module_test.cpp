// Finding the window module, what a failure to load it says, and the module's guard against a
// program of another version.
#include "window_module.h"

#include <gtest/gtest.h>

#include "app_support/shared_library.h"
#include "test_support/temp_dir.h"

namespace vdhost {
namespace {

const std::filesystem::path moduleName = std::filesystem::path(WINDOW_MODULE_FILE).filename();

TEST(WindowModuleCandidates, beside_the_program_first_then_its_library_folder) {
    EXPECT_EQ(windowModuleCandidates("/opt/vdhost", "/usr/lib/x86_64-linux-gnu/vdhost"),
              (std::vector<std::filesystem::path>{
                  "/opt/vdhost" / moduleName, "/usr/lib/x86_64-linux-gnu/vdhost" / moduleName}));
}

class OpenWindowModuleTest : public ::testing::Test {
  protected:
    std::unique_ptr<WindowSession> open(const std::vector<std::filesystem::path>& candidates) {
        char program[] = "vdhost";
        char* argv[] = {program, nullptr};
        return openWindowModule(candidates, argv, failure);
    }

    test_support::TempDir dir;
    std::string failure;
};

TEST_F(OpenWindowModuleTest, none_found_names_every_place_looked) {
    EXPECT_EQ(open({dir / "a.so", dir / "b.so"}), nullptr);
    EXPECT_EQ(failure,
              "no window module at " + (dir / "a.so").string() + " or " + (dir / "b.so").string());
}

// The line library loads but is no window: taken for one, it would be called with the wrong
// arguments.
TEST_F(OpenWindowModuleTest, a_library_without_the_entry_point_is_refused) {
    EXPECT_EQ(open({FAKE_TLKDRV}), nullptr);
    EXPECT_EQ(failure, std::string(FAKE_TLKDRV) + " is no window module of vdhost");
}

TEST(WindowModuleEntry, refuses_a_program_of_another_version) {
    app_support::SharedLibrary module;
    std::string error;
    ASSERT_TRUE(module.open(WINDOW_MODULE_FILE, error)) << error;
    const auto openSession =
        reinterpret_cast<OpenWindowSessionRoutine>(module.symbol(openWindowSessionSymbol));
    ASSERT_NE(openSession, nullptr);
    char program[] = "vdhost";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(openSession(argv, "0.0.0"), nullptr);
}

}  // namespace
}  // namespace vdhost
