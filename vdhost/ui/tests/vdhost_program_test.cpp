// The real program, started the way a scheduler starts it: without a display, and with AUTO so
// that it ends by itself or when stopped the way a service manager stops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "support/row_name.h"
#include "test_support/loaded_files.h"
#include "test_support/temp_dir.h"

namespace vdhost {
namespace {

using ::testing::HasSubstr;

// The defaults are what a test sees when the program had to be killed: -1 lies outside the exit
// codes 0 to 7 that the help lists, so no expected code can be met by accident.
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// How a test ends an unattended run that would poll on forever (the test library never reports an
// HT): with SIGTERM once start-up has made the staging folder, as a service manager stops it.
enum class Stop { none, sigtermWhenRunning };

// Runs vdhost in the folder; library names the line library (VDHOST_TLKDRV), display the display,
// variables ("NAME=VALUE") the rest of its environment.
ProgramResult runVdhost(const std::filesystem::path& folder, const QStringList& arguments,
                        const QString& library, const QString& display = {}, Stop stop = Stop::none,
                        const QStringList& variables = {},
                        const std::filesystem::path& program = VDHOST_PROGRAM) {
    // The inherited environment is kept apart from the variables listed here. They go first, so
    // that a developer's desktop can't decide whether a window comes up, and the test's own
    // display can still be put in below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("VDHOST_TLKDRV"), library);
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    // These go in last and so win over the values set above. The split is at the first equals sign
    // only: "A=b=c" gives the name A and the value b=c.
    for (const QString& variable : variables) {
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QString::fromStdString(program.string()), arguments);
    if (stop == Stop::sigtermWhenRunning) {
        // The staging folder is made while the window loads, after an AUTO start has begun to keep
        // stop signals, so a SIGTERM sent from then on is handled. The short wait is the pause
        // between two looks and lets QProcess notice a program that ended early.
        while (!std::filesystem::is_directory(folder / "TEMP") &&
               process.state() != QProcess::NotRunning) {
            process.waitForFinished(20);
        }
        process.terminate();
    }
    ProgramResult result;
    // After the kill a second wait collects the process before the QProcess object goes away; the
    // caller gets the untouched defaults.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "vdhost did not end";
        return result;
    }
    // A program ended by a signal has no exit code of its own and counts as -1. An expected 0
    // after SIGTERM therefore also proves that the program caught the signal and ended by its own
    // steps.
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
    // The blanks on both sides tie the digit to the column of the exit code table; a bare 4 would
    // also be found in the "4 MiB" of the text above it.
    for (const char* code :
         {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  "}) {
        EXPECT_THAT(help.out, HasSubstr(code));
    }
    const ProgramResult version = runVdhost(dir.path(), {"--version"}, fakeLibrary);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_THAT(version.out, ::testing::StartsWith("vdhost "));
    EXPECT_FALSE(std::filesystem::exists(dir / "hostpc.ini")) << "an info request starts nothing";
}

TEST_F(VdhostProgramTest, auto_on_a_fresh_folder_runs_until_sigterm_then_ends_silently) {
    const ProgramResult result =
        runVdhost(dir.path(), {"auto"}, fakeLibrary, {}, Stop::sigtermWhenRunning);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // With no display named the missing window is expected, so runVdhost doesn't report it.
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::filesystem::exists(dir / "hostpc.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir / "HOSTPCID.INF"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "TEMP"));
}

TEST_F(VdhostProgramTest, a_missing_library_is_reported_and_auto_ends_with_the_open_failure) {
    // No signal is needed, because without a library the run fails at opening and the program ends
    // by itself. One message comes from the failed loading, the other from the execute step. A
    // carriage return inside a message comes out on standard error as " / ".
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
    // The message text ends with a carriage return, hence the trailing " / ". Comparing the whole
    // output shows that no second message follows.
    EXPECT_EQ(result.err, "VARDOMAT: Environment settingfile error / \n");
}

TEST_F(VdhostProgramTest, a_display_that_cannot_be_reached_is_reported_once) {
    // A precondition: this is the socket an X server for display 97 would listen on, and with one
    // there the display might be reached.
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X97"));
    const ProgramResult result =
        runVdhost(dir.path(), {"AUTO"}, fakeLibrary, ":97", Stop::sigtermWhenRunning);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err,
              "vdhost: no display can be reached at :97; running without a window on screen\n");
}

// The program alone in a folder of its own, as a copy made without its window module.
std::filesystem::path programWithoutModule(const test_support::TempDir& dir) {
    // Only the program is copied, so the search beside it finds no module. The folder has to exist
    // first, since copy_file creates no parent folders.
    const std::filesystem::path program = dir / "bin" / "vdhost";
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::copy_file(VDHOST_PROGRAM, program);
    return program;
}

// The second place the program searches. With a module there, a bare copy of the program would
// still find one, so the tests that need it missing skip themselves.
const std::filesystem::path installedModule = VDHOST_WINDOW_PACKAGE_MODULE;

// What the window module and Qt cost an unattended run on a server: nothing unless a display is
// named.
struct DisplayRow {
    const char* name;
    QStringList variables;
    bool windowLoaded;
};

class VdhostWindowModuleTest : public VdhostProgramTest,
                               public ::testing::WithParamInterface<DisplayRow> {};

TEST_P(VdhostWindowModuleTest, maps_qt_only_with_the_window) {
    QStringList variables = GetParam().variables;
    // The trace variables make the loader write what it maps into the test folder, where
    // loadedFiles reads it back after the run.
    for (const auto& [name, value] : test_support::loaderTraceVariables(dir.path())) {
        variables << QString::fromStdString(name + "=" + value);
    }
    const ProgramResult result =
        runVdhost(dir.path(), {"AUTO"}, fakeLibrary, {}, Stop::sigtermWhenRunning, variables);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "HOSTPCID.INF"));
    const std::string loaded = test_support::loadedFiles(dir.path());
    // The program maps the C library in either row, so its absence means the trace failed. Without
    // this check the no_display row would pass on an empty trace, since it expects both names to
    // be missing.
    ASSERT_NE(loaded.find("libc.so"), std::string::npos) << "no loader output: " << loaded;
    EXPECT_EQ(loaded.find("libvdhost_window") != std::string::npos, GetParam().windowLoaded);
    EXPECT_EQ(loaded.find("libQt6") != std::string::npos, GetParam().windowLoaded);
}

// Qt's offscreen platform needs no display server, so the second row can load the window module on
// a machine without a screen.
INSTANTIATE_TEST_SUITE_P(
    Displays, VdhostWindowModuleTest,
    ::testing::Values(DisplayRow{"no_display", {}, false},
                      DisplayRow{"offscreen_platform", {"QT_QPA_PLATFORM=offscreen"}, true}),
    testing::rowName);

TEST_F(VdhostProgramTest, auto_without_the_window_module_says_so_and_runs_without_a_window) {
    if (std::filesystem::exists(installedModule)) {
        GTEST_SKIP() << "an installed window module would be found: " << installedModule;
    }
    const std::filesystem::path program = programWithoutModule(dir);
    const ProgramResult result =
        runVdhost(dir.path(), {"AUTO"}, fakeLibrary, {}, Stop::sigtermWhenRunning,
                  {"QT_QPA_PLATFORM=offscreen"}, program);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "vdhost: the window cannot be shown (no window module at " +
                              (dir / "bin" / installedModule.filename()).string() + " or " +
                              installedModule.string() + "); running without a window\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "HOSTPCID.INF"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "TEMP"));
}

// Without AUTO the window is all there is: a start that cannot show it ends at once, touching
// nothing in its folder.
struct NoWindowRow {
    const char* name;
    QString display;
    QStringList variables;
    bool withoutModule;
    // Only the start of the reason: a row may stop before text that depends on the machine, such
    // as the paths after "no window module at ".
    std::string reason;
};

class VdhostNoWindowTest : public VdhostProgramTest,
                           public ::testing::WithParamInterface<NoWindowRow> {};

TEST_P(VdhostNoWindowTest, a_start_without_auto_ends_at_once_with_its_code) {
    const NoWindowRow& row = GetParam();
    if (row.withoutModule && std::filesystem::exists(installedModule)) {
        GTEST_SKIP() << "an installed window module would be found: " << installedModule;
    }
    const std::filesystem::path program =
        row.withoutModule ? programWithoutModule(dir) : std::filesystem::path(VDHOST_PROGRAM);
    const ProgramResult result =
        runVdhost(dir.path(), {}, fakeLibrary, row.display, Stop::none, row.variables, program);
    EXPECT_EQ(result.exitCode, 7) << result.err;
    EXPECT_THAT(result.err, HasSubstr("vdhost: the window cannot be shown (" + row.reason));
    EXPECT_THAT(result.err,
                ::testing::EndsWith("); a start without AUTO needs it, so nothing was done\n"));
    // The refusal comes before the record file is opened and before the settings are read, so
    // neither file may exist.
    EXPECT_FALSE(std::filesystem::exists(dir / "hostpc.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "VDHOST.LOG"));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, VdhostNoWindowTest,
    ::testing::Values(
        NoWindowRow{"no_display", {}, {}, false, "no display is named"},
        NoWindowRow{
            "no_window_module", {}, {"QT_QPA_PLATFORM=offscreen"}, true, "no window module at "},
        // No X server listens on a display number this high on the test machines.
        NoWindowRow{"unreachable_display", ":97", {}, false, "no display can be reached"}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
