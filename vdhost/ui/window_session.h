#pragma once

#include <memory>

#include "app_support/window_module.h"
#include "host_window.h"
#include "vdhost/prompt.h"

namespace vdhost {

class GuardedFiles;
struct SettingsState;

// vdhost's window as the program sees it. The window (main window, run display and dialogs)
// lives in a module of its own, loaded only when a display is named, so that an unattended run
// on a server maps no toolkit.
class WindowSession {
  public:
    virtual ~WindowSession() = default;

    // The boxes of a person at the display; null when nobody can see the window (a display that
    // cannot be reached, Qt's offscreen platform), so that no box waits for a click.
    virtual Prompt* promptOnScreen() = 0;

    // False when the display or platform named could not start, so that the window would be
    // drawn where nobody sees it.
    virtual bool displayReached() const = 0;

    // The main window with its dialogs hooked in, over the program's settings and files, which
    // outlive it.
    virtual std::unique_ptr<HostWindow> makeMainWindow(SettingsState& settings,
                                                       GuardedFiles& files) = 0;

    // Runs the window's main loop until the main window has closed.
    virtual void runMainLoop() = 0;
};

// The module's one entry point, found by this name (app_support/window_module.h says what it
// does).
using OpenWindowSessionRoutine = app_support::WindowSessionEntry<WindowSession>;
inline constexpr const char* openWindowSessionSymbol = "vdhost_open_window_session";

}  // namespace vdhost
