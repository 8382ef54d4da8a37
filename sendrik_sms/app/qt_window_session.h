#pragma once

#include <functional>

#include "app_support/window_application.h"
#include "qt_message_boxes.h"
#include "window_session.h"

namespace sendrik {

class TMainForm;

// The window of one run, drawn with Qt Widgets.
class QtWindowSession : public IWindowSession {
  public:
    // `prepareWindow`, when given, sees the window right after its creation (the window-shot tool
    // uses it).
    explicit QtWindowSession(char** argv, std::function<void(TMainForm&)> prepareWindow = {});

    IMessageBoxes* BoxesOnScreen() override;
    void Run(IFormEvents& events) override;

  private:
    app_support::WindowApplication application_;
    QtMessageBoxes boxes_;
    std::function<void(TMainForm&)> prepareWindow_;
};

}  // namespace sendrik
