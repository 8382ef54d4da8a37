#pragma once

#include "app_support/window_module.h"
#include "form_events.h"
#include "message_boxes.h"

namespace sendrik {

// SendrikSMS's window as the program sees it. The window lives in a module of its own, loaded only
// when a display is named, so that a run nobody can see never maps the window libraries: they
// cost more memory and start-up than a short list does.
class IWindowSession {
  public:
    virtual ~IWindowSession() = default;

    // The boxes of a person at the display; null when nobody can see the window (a display that
    // cannot be reached, Qt's offscreen platform), so that no box waits for a click.
    virtual IMessageBoxes* BoxesOnScreen() = 0;

    // Makes the window, which forwards its events to `events`, shows it and returns once it has
    // closed.
    virtual void Run(IFormEvents& events) = 0;
};

// The module's one entry point, found by this name (app_support/window_module.h says what it
// does).
using OpenWindowSessionRoutine = app_support::WindowSessionEntry<IWindowSession>;
inline constexpr const char* kOpenWindowSessionSymbol = "sendrik_open_window_session";

}  // namespace sendrik
