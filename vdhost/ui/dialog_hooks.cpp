/*
 * Connects four menu hooks of the main window to the dialogs; each hook holds a reference and
 * calls its dialog when it runs.
 */
#include "dialog_hooks.h"

#include "dialogs/host_dialogs.h"
#include "frm_vardomat.h"

namespace vdhost {

void hookDialogs(FrmVardomat& window, HostDialogs& dialogs) {
    window.hooks.operativeSetting = [&dialogs] { dialogs.showUnyoSet(); };
    window.hooks.fileSetting = [&dialogs] { dialogs.showFileSet(); };
    window.hooks.communicationSetting = [&dialogs] { dialogs.showCommSet(); };
    window.hooks.version = [&dialogs] { dialogs.showVersion(); };
}

}  // namespace vdhost
