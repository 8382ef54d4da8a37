#pragma once

#include <functional>

#include "app_support/window_application.h"
#include "host_prompts.h"
#include "window_session.h"

namespace vdhost {

class FrmVardomat;

// The window of one start, drawn with Qt Widgets.
class QtWindowSession : public WindowSession {
  public:
    // `prepareWindow`, when given, sees the main window once the program has started it up and
    // before the main loop runs (the window-shot tools use it).
    explicit QtWindowSession(char** argv, std::function<void(FrmVardomat&)> prepareWindow = {});

    Prompt* promptOnScreen() override;
    bool displayReached() const override;
    std::unique_ptr<HostWindow> makeMainWindow(SettingsState& settings,
                                               GuardedFiles& files) override;
    void runMainLoop() override;

  private:
    app_support::WindowApplication application_;
    QtPrompt prompt_;
    std::function<void(FrmVardomat&)> prepareWindow_;
    FrmVardomat* mainWindow_ = nullptr;
};

}  // namespace vdhost
