#pragma once

#include <functional>

#include "vdhost/message_control.h"
#include "vdhost/run_display.h"

namespace vdhost {

// The host's main window as the program sees it: what a run shows and changes, the notices of the
// line library, and the window's life cycle. The real window lives in the window module; a run
// nobody can see gets one that draws nothing. What the menus and the Cancel button do is hooked
// in by the program, so the run, the line and the settings stay outside: the window reads no
// settings file, and learns whether a run is under way from its hook.
class HostWindow : public RunDisplay, public RunWindow, public EventPump, public NoticeView {
  public:
    struct Hooks {
        std::function<void()> execute;  // Execute: one communication run
        std::function<void()> cancel;   // the Cancel button, and a close refused during a run
        // Whether a run is under way, which a close attempt stops instead of closing the window.
        std::function<bool()> runUnderWay;
        // At start-up, before the window shows: the program reads its settings files and makes
        // ready for a run. A fatal error on the way ends the program before the window shows.
        std::function<void()> loadSettings;
        std::function<void()> operativeSetting;
        std::function<void()> fileSetting;
        std::function<void()> communicationSetting;
        std::function<void()> version;
    };

    Hooks hooks;

    // The start-up sequence: the loadSettings hook, and the window shown. Registering with the line
    // library and the AUTO run are the program's next steps.
    virtual void load() = 0;

    // Asks the window to close, as its close box does: during a run the attempt becomes the stop
    // request and the window stays.
    virtual void requestClose() = 0;
};

}  // namespace vdhost
