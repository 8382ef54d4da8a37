#pragma once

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

// The module's one entry point, found by this name. It makes the application object (Qt sees only
// argv[0]) and returns the session, which the caller deletes; null when the module is of another
// version than `programVersion`, since the two then need not agree on the classes above.
using OpenWindowSessionRoutine = IWindowSession* (*)(char** argv, const char* programVersion);
inline constexpr const char* OpenWindowSessionSymbol = "sendrik_open_window_session";

}  // namespace sendrik
