#include "qt_window_session.h"

#include <QApplication>
#include <utility>

#include "app_support/headless.h"
#include "dialog_hooks.h"
#include "dialogs/host_dialogs.h"
#include "frm_vardomat.h"

namespace vdhost {
namespace {

// The main window with the dialogs its menus open, which go with it.
class MainWindowWithDialogs : public FrmVardomat {
  public:
    MainWindowWithDialogs(SettingsState& settings, GuardedFiles& files)
        : FrmVardomat(files), dialogs_(files, this) {
        hookDialogs(*this, dialogs_, settings, files);
    }

  private:
    HostDialogs dialogs_;
};

}  // namespace

QtWindowSession::QtWindowSession(char** argv, std::function<void(FrmVardomat&)> prepareWindow)
    : application_(argv, "vdhost", VDHOST_VERSION), prepareWindow_(std::move(prepareWindow)) {}

Prompt* QtWindowSession::promptOnScreen() {
    return app_support::isHeadless() ? nullptr : &prompt_;
}

bool QtWindowSession::displayReached() const {
    return !app_support::namedDisplayUnreachable();
}

std::unique_ptr<HostWindow> QtWindowSession::makeMainWindow(SettingsState& settings,
                                                            GuardedFiles& files) {
    auto window = std::make_unique<MainWindowWithDialogs>(settings, files);
    mainWindow_ = window.get();
    return window;
}

void QtWindowSession::runMainLoop() {
    if (prepareWindow_ && mainWindow_ != nullptr) {
        prepareWindow_(*mainWindow_);
    }
    QApplication::exec();
}

}  // namespace vdhost
