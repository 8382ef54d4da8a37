#include "log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "test_files.h"
#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif

namespace sendrik {
namespace {

using test_support::TempDir;

// A log held open for a whole run must still show every line to a reader (or
// leave it behind a killed run) the moment it is written.
TEST(LogFile, each_line_is_in_the_file_when_append_returns) {
    TempDir dir;
    const std::string path = (dir / "run.Log").string();
    LogFile log(path);
    std::string expected;
    for (const char* line : {"first\r\n", "second\r\n", "third\r\n"}) {
        log.Append(line);
        expected += line;
        EXPECT_EQ(test_support::readFile(path), expected);
    }
}

TEST(LogFile, appends_to_what_an_earlier_run_left) {
    TempDir dir;
    const std::string path = (dir / "run.Log").string();
    {
        LogFile earlier(path);
        earlier.Append("old\r\n");
    }
    LogFile log(path);
    log.Append("new\r\n");
    log.Close();
    EXPECT_EQ(test_support::readFile(path), "old\r\nnew\r\n");
}

#ifndef _WIN32
// A full disk is played by a file size limit, which Windows has not.
TEST(LogFile, torn_line_is_taken_back_and_the_open_log_goes_on_after_the_disk_frees) {
    TempDir dir;
    const std::string path = (dir / "run.Log").string();
    LogFile log(path);
    log.Append("kept\r\n");
    try {
        const test_support::FileSizeLimit fullDisk(10);
        log.Append(std::string(200, 'z') + "\r\n");
        FAIL() << "no error raised";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
    }
    EXPECT_EQ(test_support::readFile(path), "kept\r\n");
    log.Append("next\r\n");
    EXPECT_EQ(test_support::readFile(path), "kept\r\nnext\r\n");
}
#endif

TEST(LogFile, missing_folder_fails_at_the_first_use) {
    TempDir dir;
    // Constructing the log does not touch the disk. Append still raises after a failed Open, so no
    // line is lost silently.
    LogFile log((dir / "no such folder" / "run.Log").string());
    EXPECT_THROW(log.Open(), std::system_error);
    EXPECT_THROW(log.Append("line\r\n"), std::system_error);
}

}  // namespace
}  // namespace sendrik
