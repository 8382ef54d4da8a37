#pragma once

#include <QPointer>

class QWidget;

namespace vdhost {

class FrmCommSet;
class FrmFileSet;
class FrmUnyoSet;
class GuardedFiles;
struct SettingsState;

// The main window's way into its dialogs. Each show call shows one dialog modally over the main
// window and returns when the user has left it. The settings dialogs are loaded at their first
// showing and kept hidden between showings, unless the user closed one with the close box; the
// version box is built afresh each time. The dialogs belong to the main window, which unloads
// them with itself.
class HostDialogs {
  public:
    HostDialogs(SettingsState& state, GuardedFiles& files, QWidget* mainWindow);
    ~HostDialogs();
    HostDialogs(const HostDialogs&) = delete;
    HostDialogs& operator=(const HostDialogs&) = delete;

    void showUnyoSet();  // mnuUnyoSet
    void showFileSet();  // mnuFileSet
    void showCommSet();  // mnuCommSet
    void showVersion();  // mnuVersion

  private:
    SettingsState& state_;
    GuardedFiles& files_;
    QWidget* mainWindow_;
    QPointer<FrmUnyoSet> frmUnyoSet_;
    QPointer<FrmFileSet> frmFileSet_;
    QPointer<FrmCommSet> frmCommSet_;
};

}  // namespace vdhost
