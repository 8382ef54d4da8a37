#pragma once

#include <QPointer>
#include <optional>

#include "vdhost/host_settings.h"

class QWidget;

namespace vdhost {

class FrmCommSet;
class FrmFileSet;
class FrmUnyoSet;
class GuardedFiles;

// The main window's way into its dialogs. Each call shows one dialog modally over the main window
// and returns when the user has left it; a settings dialog shows the settings it is given and
// answers the ones its OK chose, which the caller stores. The settings dialogs are loaded at their
// first showing and kept hidden between showings, unless the user closed one with the close box;
// the version box is built afresh each time. The dialogs belong to the main window, which unloads
// them with itself.
class HostDialogs {
  public:
    // files finds the folders the file settings dialog is given.
    HostDialogs(GuardedFiles& files, QWidget* mainWindow);
    ~HostDialogs();
    HostDialogs(const HostDialogs&) = delete;
    HostDialogs& operator=(const HostDialogs&) = delete;

    std::optional<HostSettings> askUnyoSet(const HostSettings& current);  // mnuUnyoSet
    std::optional<HostSettings> askFileSet(const HostSettings& current);  // mnuFileSet
    std::optional<HostSettings> askCommSet(const HostSettings& current);  // mnuCommSet
    void showVersion();                                                   // mnuVersion

  private:
    GuardedFiles& files_;
    QWidget* mainWindow_;
    QPointer<FrmUnyoSet> frmUnyoSet_;
    QPointer<FrmFileSet> frmFileSet_;
    QPointer<FrmCommSet> frmCommSet_;
};

}  // namespace vdhost
