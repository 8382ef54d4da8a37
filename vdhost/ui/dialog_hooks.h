#pragma once

namespace vdhost {

class FrmVardomat;
class GuardedFiles;
class HostDialogs;
struct SettingsState;

// Lets the menu entries Operative setting, File setting, Communication setting and Version show
// their dialogs; the settings a dialog's OK chose are stored in settings and written to
// HOSTPC.INI. dialogs, settings and files must outlive the window's menus.
void hookDialogs(FrmVardomat& window, HostDialogs& dialogs, SettingsState& settings,
                 GuardedFiles& files);

}  // namespace vdhost
