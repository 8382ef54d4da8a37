/*
 * Carries a start of the program from its arguments to its exit code. runVdhost first settles what
 * kind of start it is, then gathers the window session, the folder lock, the line library and the
 * main window, in that order. The main window works through its hooks: load reads the settings,
 * execute does a communication run. An AUTO start calls execute once and returns the code of its
 * outcome, while a start with a window stays in the main loop until that ends.
 */
#include "vdhost_program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app_support/display_named.h"
#include "app_support/program_directory.h"
#include "app_support/program_info.h"
#include "app_support/terminal.h"
#include "app_support/window_module.h"
#include "line_session.h"
#include "run_hookup.h"
#include "stream_prompt.h"
#include "vdhost/announcing_prompt.h"
#include "vdhost/command_line.h"
#include "vdhost/guarded_files.h"
#include "vdhost/messages.h"
#include "vdhost/protected_names.h"
#include "vdhost/run_outcome.h"
#include "vdhost/run_record_options.h"
#include "vdhost/run_recorder.h"
#include "vdhost/settings_files.h"
#include "vdhost/settings_state.h"
#include "vdhost/staging_folder.h"
#include "vdhost/start_folder_lock.h"
#include "vdhost/stop_signal.h"
#include "vdhost/tlkdrv_library.h"
#include "windowless_host.h"

namespace vdhost {
namespace {

// These exit codes exist twice: as the constants the help text prints and as the codes exitCodeOf
// gives for a finished run. The build stops here when the two drift apart.
static_assert(exitFatalError == exitCodeFatalError);
static_assert(exitOpenFailed == exitCodeOf(RunOutcome::openFailed));
static_assert(exitLineError == exitCodeOf(RunOutcome::lineError));
static_assert(exitSomeHtFailed == exitCodeOf(RunOutcome::someHtFailed));
static_assert(exitTransferCut == exitCodeOf(RunOutcome::transferCut));

// Where the line library and the window module are looked for on this system.
std::string lookupText() {
#if defined(_WIN32)
    return "The line library tlkdrv.dll (ours or the original one) is looked up beside the\n"
           "program, then in the system folder (never in the current folder, where HTs' files\n"
           "may be received, nor on PATH); VDHOST_TLKDRV names another file. The window is a\n"
           "module, " VDHOST_WINDOW_MODULE
           ", looked up beside the program. AUTO runs without\n"
           "it as well: its message boxes then go to standard error. Without AUTO the program\n"
           "needs its window and ends at once when none can be shown.\n";
#else
    return "The line library libtlkdrv.so is looked up beside the program, then in the program's\n"
           "own library folder, then on the system's library path; VDHOST_TLKDRV names another\n"
           "file. The window is a module, libvdhost_window.so, looked up beside the program, then\n"
           "in the program's own library folder, and loaded only when a display is named. AUTO\n"
           "runs without it as well: its message boxes then go to standard error. Without AUTO\n"
           "the program needs its window and ends at once when none can be shown.\n";
#endif
}

std::string usageText() {
    // The size is fixed by hand: a ninth code needs a larger one, or the list doesn't compile.
    static constexpr std::array<app_support::ExitCodeMeaning, 8> codes{{
        {exitNormalEnd, "normal end: the window was closed, or the AUTO run ended"},
        {exitFatalError,
         "a fatal error ended the program (a settings or file error; its box said why)"},
        {exitOpenFailed, "AUTO: the line could not be opened, or no line library could be loaded"},
        {exitLineError, "AUTO: reading the connection records failed, or the line was lost"},
        {exitSomeHtFailed, "AUTO: the run ended, but at least one HT's job failed"},
        {exitTransferCut, "AUTO: Cancel or a stop signal ended the run during a file transfer"},
        {exitFolderInUse, "another vdhost runs in the current folder; nothing was done"},
        {exitNoWindow,
         "without AUTO: no window can be shown (no display, or no window module);"
         " nothing was done"},
    }};
    return "Usage: vdhost [--log=FILE | --no-log] [AUTO]\n"
           "       vdhost --help | --version\n"
           "\n"
           "The host of the handheld terminals on the I/O box line. It reads HOSTPC.INI and the\n"
           "HT ID file from the current folder (creating both with defaults when missing) and\n"
           "shows its window; Execute in the menu starts a communication run. With AUTO (any\n"
           "letter case) one run starts at once and the program ends after it.\n"
           "\n" +
           lookupText() +
           "\n"
           "Every run is recorded, one line per event, in VDHOST.LOG in the current folder\n"
           "(kept below 4 MiB; the older part moves to VDHOST.LOG.1). --log=FILE or the\n"
           "variable VDHOST_LOG names another file; --no-log, or VDHOST_LOG set empty, turns\n"
           "the record off. The options are taken out before the rest is judged for AUTO.\n"
           "An AUTO run with standard error on a terminal also writes the lines there.\n"
           "\n"
           "Exit codes:\n" +
           app_support::exitCodeTable(codes);
}

std::string versionText() {
    return "vdhost " VDHOST_VERSION "\n";
}

// The window of this start, when one can be made; null with the reason in `failure` when none
// can. Without a display named nothing is loaded, so that the run maps no window library.
std::unique_ptr<WindowSession> windowOfThisStart(char** argv, const WindowOpener& openWindow,
                                                 std::string& failure) {
    if (app_support::noDisplayNamed()) {
        failure = "no display is named";
        return nullptr;
    }
    return openWindow(argv, failure);
}

std::optional<std::string> namedLibrary() {
    const char* named = std::getenv(tlkdrvVariable);
    // Set but empty isn't the same as unset: it yields an empty string rather than no value.
    return named != nullptr ? std::optional<std::string>(named) : std::nullopt;
}

}  // namespace

int runVdhost(int argc, char** argv, const WindowOpener& openWindow) {
    // The program name is skipped, so argc 3 leaves two arguments. With argc 0 the range starts at
    // argv and is empty; starting at argv + 1 would put its begin behind its end.
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // Has to run before the arguments are judged, because it removes the record options from them:
    // "--log=run.txt AUTO" then reads as AUTO alone.
    const std::optional<std::string> recordPath =
        takeRunRecordPath(arguments, std::getenv(runRecordVariable));
    // Answered before any window, lock or record is made, so asking for help leaves the folder
    // untouched, even while another vdhost runs in it.
    if (const auto info = app_support::infoRequested(arguments, usageText(), versionText())) {
        std::cout << *info;
        return exitNormalEnd;
    }
    const bool autoRun = isAutoCommand(commandLineText(arguments));
    protectRunRecordNames(recordPath);
    // A scheduler may stop an unattended start at any moment: from here on a stop signal is kept
    // for the run, which then ends cleanly.
    std::optional<StopSignalScope> unattendedStop;
    // A start without AUTO leaves stop signals as they are. The scope is declared ahead of the
    // window, files and run, so it is destroyed after them and covers the whole run.
    if (autoRun) {
        unattendedStop.emplace();
    }

    std::string noWindow;
    const std::unique_ptr<WindowSession> session = windowOfThisStart(argv, openWindow, noWindow);
    // The null test comes first, as displayReached needs a session. An AUTO start passes in either
    // case. Returning ahead of the record file and the folder lock keeps the promise that nothing
    // was done.
    if (!autoRun && (!session || !session->displayReached())) {
        // The window is all a start without AUTO has: nobody could ever close one drawn nowhere.
        std::cerr << "vdhost: the window cannot be shown ("
                  << (session ? "no display can be reached" : noWindow)
                  << "); a start without AUTO needs it, so nothing was done" << std::endl;
        return exitNoWindow;
    }
    // Only AUTO gets here without a session. With no display named that is normal and stays quiet;
    // a display that was named but gave no session is worth a line.
    if (!session && !app_support::noDisplayNamed()) {
        app_support::reportRunWithoutWindow(std::cerr, "vdhost", noWindow);
    }

    RunRecordFile recordFile(
        recordPath, autoRun && app_support::stderrIsTerminal() ? &std::cerr : nullptr, std::cerr);
    RunRecorder recorder(recordFile, autoRun);
    StreamPrompt lines(std::cerr);
    Prompt* const onScreen = session ? session->promptOnScreen() : nullptr;
    AnnouncingPrompt prompt(onScreen != nullptr ? *onScreen : lines, recorder);

    std::error_code folderError;
    // The overload with an error code doesn't throw when the folder can't be read, so the prompt
    // can say what happened.
    const std::filesystem::path workDir = std::filesystem::current_path(folderError);
    if (folderError) {
        prompt.ask({std::string(appTitle),
                    "Cannot read the current folder: " + folderError.message(), PromptButtons::ok});
        return exitFatalError;
    }
    // Before anything reads or writes the folder's files, and held until the program ends.
    const StartFolderLock folderLock(workDir);
    if (folderLock.state() != StartFolderLock::State::held) {
        prompt.ask(folderLock.refusal());
        return folderLock.state() == StartFolderLock::State::taken ? exitFolderInUse
                                                                   : exitFatalError;
    }

    std::string loadError;
    const std::unique_ptr<TlkdrvLibrary> line =
        loadTlkdrv(app_support::programDirectory(), tlkdrvPackageDir(), namedLibrary(), loadError);
    // Not fatal: the start goes on without a library, and it is execute that fails later.
    if (!line) {
        prompt.ask({std::string(appTitle), "The line library could not be loaded\r" + loadError,
                    PromptButtons::ok});
    }

    // The end step needs the main window, but the window is made from files, which needs the end
    // step. This pointer breaks the circle: it stays null until the window exists, and a fatal
    // error before that skips the request to close.
    HostWindow* mainWindow = nullptr;
    // The end step: the main window is asked to close, and the program ends whatever it answers.
    GuardedFiles files(
        prompt,
        [&] {
            if (mainWindow != nullptr) {
                mainWindow->requestClose();
            }
            // std::exit doesn't destroy the local objects of runVdhost, so the end of the run has
            // to be recorded before it.
            recorder.runEnded(exitFatalError, RunOutcome::fatalError);
            std::exit(exitFatalError);
        },
        workDir);
    SettingsState settings;
    const std::unique_ptr<HostWindow> window =
        session ? session->makeMainWindow(settings, files) : std::make_unique<WindowlessHost>();
    mainWindow = window.get();

    // The order matters on the way out: lineSession is destroyed before run, which its callback
    // uses, and both go before the window and the library they were given.
    std::optional<RunHookup> run;
    std::optional<LineSession> lineSession;
    if (line) {
        run.emplace(*window, settings, files, *line, &recorder);
        lineSession.emplace(*line, *window, [&run] { run->afterLineNotice(); });
    } else {
        // Without a line library Execute can only say what stands in its way; the staging folder
        // is made all the same, as every start makes it.
        window->hooks.execute = [&] {
            showAppError(prompt, openError, loadError);
            recorder.runEnded(exitOpenFailed, RunOutcome::openFailed);
        };
        window->hooks.loadSettings = [&settings, &files] {
            loadSettingsFiles(settings, files, [&files] { makeStagingFolder(files); });
        };
    }

    // The hooks must be set by now, since load calls loadSettings. A broken settings file takes
    // the end step from inside this call, so nothing below it runs.
    window->load();
    if (lineSession) {
        lineSession->registerWithLibrary();
    }
    if (autoRun) {
        files.endOnFatalError(window->hooks.execute);
        window->requestClose();
        // Read after execute has returned, as the outcome belongs to the run just ended. run is
        // empty when no library was loaded.
        return run ? exitCodeOf(run->lastOutcome()) : exitOpenFailed;
    }
    // session can't be null here: a start without AUTO and without a session has already returned
    // exitNoWindow.
    session->runMainLoop();
    return exitNormalEnd;
}

}  // namespace vdhost
