#pragma once

#include <optional>

#include "dialogs/dialog_frame.h"
#include "vdhost/host_settings.h"

namespace vdhost {

// A settings dialog: it shows the settings it is offered and hands back the ones its OK chose.
// Storing them, and writing HOSTPC.INI, is the program's part; the dialog touches no file.
class SettingsDialog : public DialogFrame {
    Q_OBJECT

  public:
    // Shows the dialog modally with current; the settings the user's OK chose, none when the user
    // left without storing.
    std::optional<HostSettings> ask(const HostSettings& current);

    // The settings the next showing shows; forgets an earlier choice.
    void offer(const HostSettings& current);
    // What the last OK chose since the settings were offered.
    const std::optional<HostSettings>& chosen() const { return chosen_; }

  protected:
    using DialogFrame::DialogFrame;

    const HostSettings& offered() const { return offered_; }
    // Hands the settings back and hides the dialog.
    void choose(const HostSettings& settings);

  private:
    HostSettings offered_;
    std::optional<HostSettings> chosen_;
};

}  // namespace vdhost
