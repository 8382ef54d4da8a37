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

namespace sendrik {

namespace {

std::unique_ptr<IMessageBoxes> MessageBoxesForThisRun() {
  if (app_support::isHeadless())
    return std::make_unique<StderrMessageBoxes>(std::cerr);
  return std::make_unique<QtMessageBoxes>();
}

} // namespace

int RunSendrikSms(int argc, char **argv,
                  const std::function<void(TMainForm &)> &prepareWindow) {
  std::vector<std::string> arguments = ArgumentsFromArgv(argc, argv);
  const ProgressRequest progressRequest = TakeProgressOptions(arguments);
  if (const auto info = InfoRequested(arguments)) {
    std::cout << *info;
    return 0;
  }

  // From here on a stop signal lets the entries in flight finish, the logs,
  // the unbind and the settings write happen, and ends with its own code.
  InstallStopSignals();
  const app_support::WindowApplication application(argv, "SendrikSMS",
                                                   SENDRIK_VERSION);
  const std::unique_ptr<IMessageBoxes> boxes = MessageBoxesForThisRun();

  // Every file name without a path is taken from here.
  std::error_code folderError;
  const std::filesystem::path workingDirectory =
      std::filesystem::current_path(folderError);
  if (folderError) {
    boxes->ShowError("Cannot read the current folder: " +
                     folderError.message());
    return static_cast<int>(ExitCode::StoppedByError);
  }

  // The gateway outlives the window and releases its session at exit.
  TSend SMSGate;
  RunState state;
  ProgressLine progress(
      std::cerr,
      ProgressLineModeFor(progressRequest, app_support::stderrIsTerminal()));
  ProgressLineBoxes progressBoxes(*boxes, progress);
  TSenderProgram program(state, SMSTable, SMSGate, progressBoxes,
                         workingDirectory.string(), arguments);
  ProgressLineEvents events(program, progress);
  {
    TMainForm MainForm(events);
    if (prepareWindow)
      prepareWindow(MainForm);
    MainForm.show();
    QApplication::exec();
  }
  return static_cast<int>(ExitCodeFor(program.Outcome()));
}

} // namespace sendrik
