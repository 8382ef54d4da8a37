#pragma once

#include "host_window.h"

namespace vdhost {

// The main window of a run nobody can see (no display, or no window module): its start-up calls
// the loadSettings hook as the window's does, and it draws nothing. The run, the run record and the
// boxes on standard error say what happens.
class WindowlessHost : public HostWindow {
  public:
    void load() override {
        if (hooks.loadSettings) {
            hooks.loadSettings();
        }
    }
    void requestClose() override {}

    // RunDisplay
    void showStatus(StatusText, JobTypeText, const std::string&) override {}
    void showTerminalLabel(std::int16_t, const std::string&, LabelColour) override {}
    void showPercent(std::int16_t) override {}
    void showErrorInfo(const std::string&, std::int16_t) override {}
    void setIconCaption(IconCaption) override {}
    void showJobFrames() override {}
    void hideRunFrames() override {}
    void hideErrorInfo() override {}
    void hideScale() override {}
    void clearRunTexts() override {}
    void showRunControls(bool) override {}

    // RunWindow: no menus, and nothing to minimise or close.
    void setRunMenusEnabled(bool) override {}
    bool minimiseChecked() const override { return false; }
    void minimise() override {}
    void closeAll() override {}

    // EventPump: nothing of a window waits, only the line library's notices (on Windows, where
    // they are posted to the message control's window).
    void processPendingEvents() override { dispatchPendingNotices(); }

    // NoticeView
    void showFileName(const std::string&) override {}
};

}  // namespace vdhost
