// The real program, started the way a scheduler starts it: without a display, and with AUTO so
// that it ends by itself or when stopped the way a service manager stops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "test_support/temp_dir.h"

namespace vdhost {
namespace {

using ::testing::HasSubstr;

// The exit code starts at -1, which no test expects, so a program that had to be killed cannot
// pass for one that ended properly.
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// How a test ends an unattended run that would poll on forever (the test library never reports an
// HT): with SIGTERM once start-up has made the staging folder, as a service manager stops it.
enum class Stop { none, sigtermWhenRunning };

// Runs vdhost in the folder; library names the line library (VDHOST_TLKDRV), display the display.
ProgramResult runVdhost(const std::filesystem::path& folder, const QStringList& arguments,
                        const QString& library, const QString& display = {},
                        Stop stop = Stop::none) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that the desktop or test machine running the tests cannot lend the program a
    // display or choose its Qt platform; a display counts only if the caller names one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("VDHOST_TLKDRV"), library);
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QStringLiteral(VDHOST_PROGRAM), arguments);
    if (stop == Stop::sigtermWhenRunning) {
        // Sending the signal too early could hit the program before it handles it, so the loop
        // waits for the folder. The second condition ends the wait if the program has already
        // stopped and will not make it.
        while (!std::filesystem::is_directory(folder / "TEMP") &&
               process.state() != QProcess::NotRunning) {
            // Serves as a pause of 20 ms and also lets QProcess notice that the program has ended,
            // which updates the state tested above.
            process.waitForFinished(20);
        }
        // On Unix this sends SIGTERM, which a program can handle, unlike the kill() below.
        process.terminate();
    }
    ProgramResult result;
    // After 30 seconds the program is killed and waited for, so that no process is left behind in
    // the folder.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "vdhost did not end";
        return result;
    }
    // The exit code means something only after a normal exit; death by a signal is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

const QString fakeLibrary = QStringLiteral(FAKE_TLKDRV);
const QString missingLibrary = QStringLiteral("/nonexistent/libtlkdrv.so");

class VdhostProgramTest : public ::testing::Test {
  protected:
    test_support::TempDir dir;
};

TEST_F(VdhostProgramTest, help_lists_every_exit_code_and_version_names_the_program) {
    const ProgramResult help = runVdhost(dir.path(), {"--help"}, fakeLibrary);
    EXPECT_EQ(help.exitCode, 0);
    // The two blanks on each side match a code standing in its own column and not a digit inside
    // other text.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  "}) {
        EXPECT_THAT(help.out, HasSubstr(code));
    }
    const ProgramResult version = runVdhost(dir.path(), {"--version"}, fakeLibrary);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_THAT(version.out, ::testing::StartsWith("vdhost "));
    EXPECT_FALSE(std::filesystem::exists(dir / "hostpc.ini")) << "an info request starts nothing";
}

TEST_F(VdhostProgramTest, auto_on_a_fresh_folder_runs_until_sigterm_then_ends_silently) {
    // Lower case here and upper case in the other tests: both spellings start the unattended run.
    const ProgramResult result =
        runVdhost(dir.path(), {"auto"}, fakeLibrary, {}, Stop::sigtermWhenRunning);
    // 0 shows that the program handled SIGTERM and left in order; if the signal had simply killed
    // it, runVdhost would give -1.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::filesystem::exists(dir / "hostpc.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir / "HOSTPCID.INF"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "TEMP"));
}

TEST_F(VdhostProgramTest, a_missing_library_is_reported_and_auto_ends_with_the_open_failure) {
    // No stop is needed: with no library the open fails and the unattended run ends by itself.
    const ProgramResult result = runVdhost(dir.path(), {"AUTO"}, missingLibrary);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_THAT(result.err, HasSubstr("VARDOMAT: The line library could not be loaded / "
                                      "/nonexistent/libtlkdrv.so"));
    EXPECT_THAT(result.err, HasSubstr("VARDOMAT: Open error / "));
    EXPECT_TRUE(std::filesystem::exists(dir / "hostpc.ini")) << "the window starts all the same";
}

TEST_F(VdhostProgramTest, a_broken_settings_file_is_a_fatal_error) {
    dir.write("hostpc.ini", "not the settings\r\n");
    const ProgramResult result = runVdhost(dir.path(), {"AUTO"}, fakeLibrary);
    EXPECT_EQ(result.exitCode, 1);
    // The message ends in a carriage return with nothing after it, so its line ends in " / ".
    // Comparing the whole text also rules out further messages.
    EXPECT_EQ(result.err, "VARDOMAT: Environment settingfile error / \n");
}

TEST_F(VdhostProgramTest, a_display_that_cannot_be_reached_is_reported_once) {
    // An X server for display :97 would normally listen on this socket, so its absence is the
    // precondition for an unreachable display.
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X97"));
    const ProgramResult result =
        runVdhost(dir.path(), {"AUTO"}, fakeLibrary, ":97", Stop::sigtermWhenRunning);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The whole error output is compared, so a second report would fail the test. The exit code 0
    // shows that the run went on without a screen until SIGTERM.
    EXPECT_EQ(result.err,
              "vdhost: no display can be reached at :97; running without a window on screen\n");
}

}  // namespace
}  // namespace vdhost
