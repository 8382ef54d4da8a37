#include "sendrik_application.h"

#include <clocale>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <variant>

#include "app_support/display_named.h"
#include "app_support/narrow_path.h"
#include "app_support/standard_descriptors.h"
#include "app_support/terminal.h"
#include "app_support/window_module.h"
#include "exit_code.h"
#include "program_info.h"
#include "progress_line_hookup.h"
#include "sender_program.h"
#include "sendrik/command_line.h"
#include "sendrik/gateway/tsend.h"
#include "sendrik/run_options.h"
#include "sendrik/stop_signals.h"
#include "stderr_message_boxes.h"
#include "windowless_run.h"

namespace sendrik {

namespace {

// One send run, whichever way its window events arrive.
int RunOnce(const RunOptions& options, IMessageBoxes& boxes,
            const std::function<void(IFormEvents&)>& deliverEvents) {
    // Every file name without a path is taken from here.
    std::error_code folderError;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(folderError);
    if (folderError) {
        boxes.ShowError("Cannot read the current folder: " + folderError.message());
        return static_cast<int>(ExitCode::StoppedByError);
    }

    // The gateway outlives the window and releases its session at exit.
    TSend SMSGate;
    RunState state;
    constexpr int kStandardError = 2;
    ProgressLine progress(std::make_unique<DescriptorOutput>(kStandardError),
                          ProgressLineModeFor(options.Progress, app_support::stderrIsTerminal()));
    ProgressLineBoxes progressBoxes(boxes, progress);
    SenderProgram program(
        state, [&SMSGate]() -> ISmsGateway& { return SMSGate.DefaultInterface(); }, progressBoxes,
        app_support::narrowFromPath(workingDirectory), options, progress);
    deliverEvents(program);
    return static_cast<int>(ExitCodeFor(program.Outcome()));
}

int RunWindowless(const RunOptions& options) {
    StderrMessageBoxes boxes(std::cerr);
    return RunOnce(options, boxes, RunWithoutWindow);
}

int RunInWindow(IWindowSession& window, const RunOptions& options) {
    StderrMessageBoxes lines(std::cerr);
    IMessageBoxes* onScreen = window.BoxesOnScreen();
    return RunOnce(options, onScreen != nullptr ? *onScreen : lines,
                   [&window](IFormEvents& events) { window.Run(events); });
}

// The whole command line, read before anything runs: what --help or
// --version print, or the run's options. Only the progress options are taken
// before --help and --version are looked for: beside any other argument
// they are no request for the texts.
std::variant<std::string, RunOptions> ReadCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments = ArgumentsFromArgv(argc, argv);
    const ProgressRequest progress = TakeProgressOptions(arguments);
    if (auto info = InfoRequested(arguments)) return std::move(*info);
    RunOptions options = ParseRunOptions(std::move(arguments));
    options.Progress = progress;
    return options;
}

}  // namespace

int RunSendrikSms(int argc, char** argv, const WindowOpener& openWindow) {
    // Before anything opens a file or a socket, which would otherwise take a closed 2 and get
    // the program's messages.
    app_support::openClosedStandardDescriptors();
#ifndef _WIN32
    // A reader of standard error that has gone (a closed pipe) must not kill the run: a failed
    // write there only ends the progress line.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The locale of the environment, as a window program's application object sets it, also
    // where none is made: byte classes and case follow the system's code page.
    std::setlocale(LC_ALL, "");
    const auto commandLine = ReadCommandLine(argc, argv);
    if (const auto* info = std::get_if<std::string>(&commandLine)) {
        std::cout << *info;
        return 0;
    }
    const RunOptions& options = std::get<RunOptions>(commandLine);

    // From here on a stop signal lets the entries in flight finish, the logs,
    // the unbind and the settings write happen, and ends with its own code.
    InstallStopSignals();
    // Nobody could see the window, so it is not made: neither the window libraries nor the
    // display platform and fonts are loaded.
    if (app_support::noDisplayNamed()) return RunWindowless(options);
    std::string failure;
    const std::unique_ptr<IWindowSession> window = openWindow(argv, failure);
    if (!window) {
        // An unattended run still sends its list when its window cannot be shown.
        app_support::reportRunWithoutWindow(std::cerr, kProgramName, failure);
        return RunWindowless(options);
    }
    return RunInWindow(*window, options);
}

}  // namespace sendrik
