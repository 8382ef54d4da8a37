// Finding and loading the window module: where it is looked for, what a failure says, and the
// module's guard against a program of another version.
#include "window_module.h"

#include <gtest/gtest.h>

#include "app_support/shared_library.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;

// Taken from the built module, so the tests follow its file name if that changes.
const std::filesystem::path ModuleName = std::filesystem::path(WINDOW_MODULE_FILE).filename();

TEST(WindowModuleCandidates, beside_the_program_first_then_the_package_folder) {
    EXPECT_EQ(WindowModuleCandidates("/opt/sendrik", "/usr/lib/sendriksms"),
              (std::vector<std::filesystem::path>{"/opt/sendrik" / ModuleName,
                                                  "/usr/lib/sendriksms" / ModuleName}));
    // An empty package folder adds no candidate. Joined with the name, it would give a bare
    // relative path, looked up in the current folder.
    EXPECT_EQ(WindowModuleCandidates("/opt/sendrik", {}),
              std::vector<std::filesystem::path>{"/opt/sendrik" / ModuleName});
}

class OpenWindowModuleTest : public testing::Test {
  protected:
    // Passes an argument list ended by a null pointer, as main receives it, and leaves the reason
    // for a failure in the fixture's failure member for the test to read.
    std::unique_ptr<IWindowSession> Open(const std::vector<std::filesystem::path>& candidates) {
        char program[] = "SendrikSMS";
        char* argv[] = {program, nullptr};
        return OpenWindowModule(candidates, argv, failure);
    }

    TempDir dir;
    std::string failure;
};

TEST_F(OpenWindowModuleTest, none_found_names_every_place_looked) {
    // Neither file exists, and a missing file only moves the search on to the next candidate. The
    // message is therefore put together from the whole list.
    EXPECT_EQ(Open({dir / "a.so", dir / "b.so"}), nullptr);
    EXPECT_EQ(failure,
              "no window module at " + (dir / "a.so").string() + " or " + (dir / "b.so").string());
}

TEST_F(OpenWindowModuleTest, a_library_without_the_entry_point_is_refused) {
    // This library does load but lacks the entry point, so the message differs from that of a file
    // that cannot be loaded.
    EXPECT_EQ(Open({NOT_A_WINDOW_MODULE}), nullptr);
    EXPECT_EQ(failure, std::string(NOT_A_WINDOW_MODULE) + " is no window module of SendrikSMS");
}

TEST_F(OpenWindowModuleTest, a_module_that_fails_to_load_is_reported_not_replaced_by_the_next) {
    dir.write(ModuleName.string(), "not a library");
    // The second candidate is there to show whether the search went on. Had it been tried, the
    // failure would say that it is no window module, which the last check rules out.
    EXPECT_EQ(Open({dir / ModuleName, NOT_A_WINDOW_MODULE}), nullptr);
    EXPECT_NE(failure.find((dir / ModuleName).string()), std::string::npos) << failure;
    EXPECT_EQ(failure.find("is no window module"), std::string::npos) << failure;
}

// An interrupted copy or upgrade leaves the module cut short; loaded, it would kill the program
// with SIGBUS at the first touch of a page past its end.
TEST_F(OpenWindowModuleTest, a_module_cut_short_is_reported_and_not_loaded) {
    const std::string whole = test_support::readFile(WINDOW_MODULE_FILE);
    // Half the file is a plain case of a broken copy. One byte less than the whole is the hardest
    // one, since nearly everything is there and only an exact check of the size notices.
    for (const std::size_t keep : {whole.size() / 2, whole.size() - 1}) {
        dir.write(ModuleName.string(), whole.substr(0, keep));
        EXPECT_EQ(Open({dir / ModuleName}), nullptr);
        // The message must give the path and the size found, here the number of bytes the test
        // kept.
        EXPECT_NE(failure.find((dir / ModuleName).string() + ": the file is cut short (" +
                               std::to_string(keep) + " bytes"),
                  std::string::npos)
            << failure;
    }
}

TEST(WindowModuleEntry, refuses_a_program_of_another_version) {
    // Opened directly, without OpenWindowModule, so that the test can hand the entry point a
    // version of its own choice. The library stays in scope until the call is done.
    app_support::SharedLibrary module;
    std::string error;
    ASSERT_TRUE(module.open(WINDOW_MODULE_FILE, error)) << error;
    // The cast is not checked by the compiler: the routine type in the header and the function the
    // module exports must be changed together.
    const auto open =
        reinterpret_cast<OpenWindowSessionRoutine>(module.symbol(kOpenWindowSessionSymbol));
    ASSERT_NE(open, nullptr);
    char program[] = "SendrikSMS";
    char* argv[] = {program, nullptr};
    // The guard answers with null instead of a session, which the caller has to check before using
    // the result.
    EXPECT_EQ(open(argv, "0.0.0"), nullptr);
}

}  // namespace
}  // namespace sendrik
