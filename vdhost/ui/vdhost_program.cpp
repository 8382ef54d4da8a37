#include "vdhost_program.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app_support/headless.h"
#include "app_support/program_info.h"
#include "app_support/terminal.h"
#include "app_support/window_application.h"
#include "dialog_hooks.h"
#include "dialogs/host_dialogs.h"
#include "frm_vardomat.h"
#include "host_prompts.h"
#include "line_session.h"
#include "run_hookup.h"
#include "vdhost/command_line.h"
#include "vdhost/messages.h"
#include "vdhost/protected_names.h"
#include "vdhost/run_outcome.h"
#include "vdhost/run_record_display.h"
#include "vdhost/run_record_line.h"
#include "vdhost/run_record_options.h"
#include "vdhost/staging_folder.h"
#include "vdhost/start_folder_lock.h"
#include "vdhost/stop_signal.h"
#include "vdhost/tlkdrv_library.h"

namespace vdhost {
namespace {

static_assert(exitFatalError == exitCodeFatalError);
static_assert(exitOpenFailed == exitCodeOf(RunOutcome::openFailed));
static_assert(exitLineError == exitCodeOf(RunOutcome::lineError));
static_assert(exitSomeHtFailed == exitCodeOf(RunOutcome::someHtFailed));
static_assert(exitTransferCut == exitCodeOf(RunOutcome::transferCut));

std::string usageText() {
    static constexpr std::array<app_support::ExitCodeMeaning, 7> codes{{
        {exitNormalEnd, "normal end: the window was closed, or the AUTO run ended"},
        {exitFatalError,
         "a fatal error ended the program (a settings or file error; its box said why)"},
        {exitOpenFailed, "AUTO: the line could not be opened, or no line library could be loaded"},
        {exitLineError, "AUTO: reading the connection records failed"},
        {exitSomeHtFailed, "AUTO: the run ended, but at least one HT's job failed"},
        {exitTransferCut, "AUTO: Cancel or a stop signal ended the run during a file transfer"},
        {exitFolderInUse, "another vdhost runs in the current folder; nothing was done"},
    }};
    return "Usage: vdhost [--log=FILE | --no-log] [AUTO]\n"
           "       vdhost --help | --version\n"
           "\n"
           "The host of the handheld terminals on the I/O box line. It reads HOSTPC.INI and the\n"
           "HT ID file from the current folder (creating both with defaults when missing) and\n"
           "shows its window; Execute in the menu starts a communication run. With AUTO (any\n"
           "letter case) one run starts at once and the program ends after it.\n"
           "\n"
           "The line library libtlkdrv.so is looked up beside the program, then in the program's\n"
           "own library folder, then on the system's library path; VDHOST_TLKDRV names another\n"
           "file. Without a display the window is drawn off screen and its message boxes go to\n"
           "standard error.\n"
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

std::unique_ptr<Prompt> promptForThisRun() {
    if (app_support::isHeadless()) {
        return std::make_unique<StreamPrompt>(std::cerr);
    }
    return std::make_unique<QtPrompt>();
}

std::optional<std::string> namedLibrary() {
    const char* named = std::getenv(tlkdrvVariable);
    return named != nullptr ? std::optional<std::string>(named) : std::nullopt;
}

}  // namespace

int runVdhost(int argc, char** argv, const std::function<void(FrmVardomat&)>& prepareWindow) {
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const std::optional<std::string> recordPath =
        takeRunRecordPath(arguments, std::getenv(runRecordVariable));
    if (const auto info = app_support::infoRequested(arguments, usageText(), versionText())) {
        std::cout << *info;
        return exitNormalEnd;
    }
    const bool autoRun = isAutoCommand(commandLineText(arguments));
    protectRunRecordNames(recordPath);
    // A scheduler may stop an unattended start at any moment: from here on a stop signal is kept
    // for the run, which then ends cleanly.
    std::optional<StopSignalScope> unattendedStop;
    if (autoRun) {
        unattendedStop.emplace();
    }

    const app_support::WindowApplication application(argv, "vdhost", VDHOST_VERSION);
    RunRecordFile recordFile(
        recordPath, autoRun && app_support::stderrIsTerminal() ? &std::cerr : nullptr, std::cerr);
    RunRecorder recorder(recordFile, autoRun);
    const std::unique_ptr<Prompt> boxes = promptForThisRun();
    RunRecordPrompt prompt(*boxes, recorder);

    std::error_code folderError;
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
        loadTlkdrv(QCoreApplication::applicationDirPath().toStdString(), tlkdrvPackageDir(),
                   namedLibrary(), loadError);
    if (!line) {
        prompt.ask({std::string(appTitle), "The line library could not be loaded\r" + loadError,
                    PromptButtons::ok});
    }

    FrmVardomat* mainWindow = nullptr;
    // The end step: the main window is asked to close, and the program ends whatever it answers.
    GuardedFiles files(
        prompt,
        [&] {
            if (mainWindow != nullptr) {
                mainWindow->close();
            }
            recorder.fatalEnd(exitFatalError);
            std::exit(exitFatalError);
        },
        workDir);
    SettingsState settings;
    FrmVardomat window(settings, files);
    mainWindow = &window;
    HostDialogs dialogs(settings, files, &window);
    hookDialogs(window, dialogs);

    std::optional<RunHookup> run;
    std::optional<RunRecordLine> recordLine;
    std::optional<LineSession> lineSession;
    RunRecordDisplay recordDisplay(window, recorder);
    if (line) {
        recordLine.emplace(*line, settings, recorder);
        run.emplace(window, settings, files, *recordLine, recordDisplay);
        lineSession.emplace(*line, window, [&run] { run->afterLineNotice(); });
        window.hooks.execute = [&recorder, &run, execute = window.hooks.execute] {
            execute();
            recorder.runEnded(run->lastOutcome());
        };
    } else {
        // Without a line library Execute can only say what stands in its way; the staging folder
        // is made all the same, as every start makes it.
        window.hooks.execute = [&] {
            showAppError(prompt, openError, loadError);
            recorder.runEnded(RunOutcome::openFailed);
        };
        window.hooks.settingsLoaded = [&files] { makeStagingFolder(files); };
    }

    window.load();
    if (lineSession) {
        lineSession->registerWithLibrary();
    }
    if (prepareWindow) {
        prepareWindow(window);
    }
    if (autoRun) {
        files.endOnFatalError(window.hooks.execute);
        window.close();
        return run ? exitCodeOf(run->lastOutcome()) : exitOpenFailed;
    }
    QApplication::exec();
    return exitNormalEnd;
}

}  // namespace vdhost
