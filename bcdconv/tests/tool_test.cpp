// Runs bcdconv-tool as a user does and checks its output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

// POSIX leaves declaring environ to the program; through it the tool inherits this process's
// environment.
extern char** environ;

namespace {

// The outcome of one finished run; exit_status is -1 when a signal ended the tool.
struct ToolRun {
    int exit_status;
    std::string out;
    std::string err;
};

// Starts the tool as a child process with its output redirected into files, waits for it to end
// and returns what it left. The fixture owns the directory, so several runs in one test share the
// same files.
class BcdconvTool : public testing::Test {
  protected:
    // Standard output and error go to files, so neither can fill a pipe.
    ToolRun run(const std::vector<std::string>& arguments) const {
        // The child has ended when this returns, so the file read next is complete.
        ToolRun result = run_writing_to(arguments, dir_ / "out");
        result.out = dir_.read("out");
        return result;
    }

    // Output to `out_path`, which is not read back (it may be a device).
    ToolRun run_writing_to(const std::vector<std::string>& arguments,
                           const std::filesystem::path& out_path) const {
        const std::string out_file = out_path.string();
        const std::string err_file = (dir_ / "err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the file of an earlier run in the same test, so old text cannot pass for
        // new.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argv_text{BCDCONV_TOOL};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers refer into argv_text, which must not change from here until the spawn. It
        // already holds the program path as argv[0] and all the arguments, so no string moves.
        for (std::string& argument : argv_text) {
            argv.push_back(argument.data());
        }
        // The null pointer marks the end of the argument list for posix_spawn.
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, BCDCONV_TOOL, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << "cannot start " << BCDCONV_TOOL;
        int status = 0;
        // Without a started child, pid names no process to wait for.
        if (spawned == 0) {
            waitpid(pid, &status, 0);
        }
        // The -1 matches no status the tests expect, so a crash cannot pass for an error exit. The
        // empty out is filled in by run.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", test_support::readFile(err_file)};
    }

    test_support::TempDir dir_;
};

// One command line that must succeed and its whole standard output; name also ends up in the
// test's name.
struct ToolCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in place of the object's
// bytes.
void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.name;
}

// BcdconvTool is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BcdconvToolOutput : public BcdconvTool, public testing::WithParamInterface<ToolCase> {};

TEST_P(BcdconvToolOutput, prints_the_conversion) {
    const ToolRun result = run(GetParam().arguments);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, "");
}

// Packed bytes are shown as upper-case hex: 12345 gives 12, 34 and the plain character 5, whose
// code is 35. Unpacking puts 0x30 on each nibble, so 9F prints as 9 and ?. An empty value still
// gets a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Conversions, BcdconvToolOutput,
    testing::Values(ToolCase{"pack_even", {"pack", "1234"}, "1234\n"},
                    ToolCase{"pack_odd_last_plain", {"pack", "12345"}, "123435\n"},
                    ToolCase{"pack_zero_pair_marker", {"pack", "0012"}, "3A12\n"},
                    ToolCase{"pack_lower_letters", {"pack", "abcdef"}, "ABCDEF\n"},
                    ToolCase{"pack_several_with_empty", {"pack", "7", "", "90"}, "37\n\n90\n"},
                    ToolCase{"unpack_even", {"unpack", "1234"}, "1234\n"},
                    ToolCase{"unpack_odd", {"unpack", "--odd", "123435"}, "12345\n"},
                    ToolCase{"unpack_marker", {"unpack", "3A12"}, "0012\n"},
                    ToolCase{"unpack_lower_hex_letters", {"unpack", "abcd"}, ":;<=\n"},
                    ToolCase{"unpack_several", {"unpack", "12", "", "9F"}, "12\n\n9?\n"}),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

// message is only a fragment that standard error must contain, so the text around it may change.
struct ToolErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    int exit_status;
    std::string message;
};

void PrintTo(const ToolErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class BcdconvToolErrors : public BcdconvTool, public testing::WithParamInterface<ToolErrorCase> {};

TEST_P(BcdconvToolErrors, reports_and_prints_nothing) {
    const ToolRun result = run(GetParam().arguments);
    EXPECT_EQ(result.exit_status, GetParam().exit_status);
    // This holds for bad_value_after_good_one too: the result for 12 must not appear when the
    // later zz is refused.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

// Status 1 goes with a value that cannot be converted, 2 with a command line that is wrong in
// itself. Positions count from 1, so the G of 12G4 is at 3.
INSTANTIATE_TEST_SUITE_P(
    BadInput, BcdconvToolErrors,
    testing::Values(
        ToolErrorCase{
            "non_hex_digit", {"unpack", "12G4"}, 1, "'G' at position 3 is not a hex digit"},
        ToolErrorCase{"half_byte", {"unpack", "123"}, 1, "odd number of hex digits"},
        ToolErrorCase{
            "odd_without_bytes", {"unpack", "--odd", ""}, 1, "--odd needs at least one byte"},
        ToolErrorCase{"bad_value_after_good_one", {"unpack", "12", "zz"}, 1, "\"zz\""},
        ToolErrorCase{"no_command", {}, 2, "no command given"},
        ToolErrorCase{"unknown_command", {"frob"}, 2, "unknown command frob"},
        ToolErrorCase{"pack_without_values", {"pack"}, 2, "pack: no VALUE given"},
        ToolErrorCase{"unpack_without_values", {"unpack", "--odd"}, 2, "unpack: no HEX given"},
        ToolErrorCase{"unknown_option", {"unpack", "--even", "12"}, 2, "unknown option --even"}),
    [](const testing::TestParamInfo<ToolErrorCase>& info) { return std::string(info.param.name); });

// --help counts in any place: after unpack zz it still wins, although zz alone would be an error.
TEST_F(BcdconvTool, help_shows_usage_and_succeeds) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"unpack", "zz", "--help"}}) {
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exit_status, 0) << arguments.back();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(result.out.rfind("usage: bcdconv-tool pack VALUE...", 0), 0u) << result.out;
    }
}

TEST_F(BcdconvTool, version_names_the_program_and_the_suite_and_succeeds) {
    // In the second command line --version replaces the conversion, so no packed 12 is printed.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"pack", "12", "--version"}}) {
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exit_status, 0) << arguments.front();
        EXPECT_EQ(result.out, "bcdconv-tool " SUITE_VERSION "\n") << arguments.front();
        EXPECT_EQ(result.err, "");
    }
}

// --version stands first here, so the order of the two options does not decide.
TEST_F(BcdconvTool, help_wins_over_version) {
    const ToolRun result = run({"--version", "--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out.rfind("usage: bcdconv-tool pack VALUE...", 0), 0u) << result.out;
}

TEST_F(BcdconvTool, output_that_cannot_be_written_fails) {
    // On Linux /dev/full opens normally but fails each write as a full disk would, so the tool has
    // to notice the write error itself.
    const ToolRun result = run_writing_to({"pack", "1234"}, "/dev/full");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("cannot write the output"), std::string::npos) << result.err;
}

}  // namespace
