#include "qt_window_session.h"

#include <QApplication>
#include <utility>

#include "app_support/headless.h"
#include "main_form.h"
#include "program_info.h"

namespace sendrik {

QtWindowSession::QtWindowSession(char** argv, std::function<void(TMainForm&)> prepareWindow)
    : application_(argv, kProgramName, SENDRIK_VERSION), prepareWindow_(std::move(prepareWindow)) {}

IMessageBoxes* QtWindowSession::BoxesOnScreen() {
    return app_support::isHeadless() ? nullptr : &boxes_;
}

void QtWindowSession::Run(IFormEvents& events) {
    TMainForm MainForm(events);
    if (prepareWindow_) prepareWindow_(MainForm);
    MainForm.show();
    QApplication::exec();
}

}  // namespace sendrik
