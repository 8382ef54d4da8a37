#include "sendrik_application.h"

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app_support/headless.h"
#include "app_support/terminal.h"
#include "app_support/window_application.h"
#include "exit_code.h"
#include "main_form.h"
#include "program_info.h"
#include "progress_line_hookup.h"
#include "qt_message_boxes.h"
#include "sender_program.h"
#include "sendrik/command_line.h"
#include "sendrik/gateway/tsend.h"
#include "sendrik/stop_signals.h"
#include "stderr_message_boxes.h"
#include "windowless_run.h"

namespace sendrik {

namespace {

const char* const ProgramName = "SendrikSMS";

std::unique_ptr<IMessageBoxes> MessageBoxesForThisRun() {
    if (app_support::isHeadless()) return std::make_unique<StderrMessageBoxes>(std::cerr);
    return std::make_unique<QtMessageBoxes>();
}

// One send run, whichever way its window events arrive.
int RunOnce(const std::vector<std::string>& arguments, ProgressRequest progressRequest,
            IMessageBoxes& boxes, const std::function<void(IFormEvents&)>& deliverEvents) {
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
    ProgressLine progress(std::cerr,
                          ProgressLineModeFor(progressRequest, app_support::stderrIsTerminal()));
    ProgressLineBoxes progressBoxes(boxes, progress);
    TSenderProgram program(state, SMSTable, SMSGate, progressBoxes, workingDirectory.string(),
                           arguments);
    ProgressLineEvents events(program, progress);
    deliverEvents(events);
    return static_cast<int>(ExitCodeFor(program.Outcome()));
}

// Nobody could see the window, so it is not made: neither the display platform nor the fonts are
// loaded. The core application object still sets the locale and names the program, as the window
// program's does.
int RunWithoutDisplay(char** argv, const std::vector<std::string>& arguments,
                      ProgressRequest progressRequest) {
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(ProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(SENDRIK_VERSION));
    StderrMessageBoxes boxes(std::cerr);
    return RunOnce(arguments, progressRequest, boxes, RunWithoutWindow);
}

int RunWithWindow(char** argv, const std::vector<std::string>& arguments,
                  ProgressRequest progressRequest,
                  const std::function<void(TMainForm&)>& prepareWindow) {
    const app_support::WindowApplication application(argv, ProgramName, SENDRIK_VERSION);
    const std::unique_ptr<IMessageBoxes> boxes = MessageBoxesForThisRun();
    return RunOnce(arguments, progressRequest, *boxes, [&prepareWindow](IFormEvents& events) {
        TMainForm MainForm(events);
        if (prepareWindow) prepareWindow(MainForm);
        MainForm.show();
        QApplication::exec();
    });
}

}  // namespace

int RunSendrikSms(int argc, char** argv, const std::function<void(TMainForm&)>& prepareWindow) {
    std::vector<std::string> arguments = ArgumentsFromArgv(argc, argv);
    const ProgressRequest progressRequest = TakeProgressOptions(arguments);
    if (const auto info = InfoRequested(arguments)) {
        std::cout << *info;
        return 0;
    }

    // From here on a stop signal lets the entries in flight finish, the logs,
    // the unbind and the settings write happen, and ends with its own code.
    InstallStopSignals();
    if (!prepareWindow && app_support::noDisplayNamed())
        return RunWithoutDisplay(argv, arguments, progressRequest);
    return RunWithWindow(argv, arguments, progressRequest, prepareWindow);
}

}  // namespace sendrik
