#pragma once

namespace vdhost {

class FrmVardomat;
class HostDialogs;

// Lets the menu entries Operative setting, File setting, Communication setting and Version show
// their dialogs; dialogs must outlive the window's menus.
void hookDialogs(FrmVardomat& window, HostDialogs& dialogs);

}  // namespace vdhost
