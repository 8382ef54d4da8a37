#include "dialog_hooks.h"

#include <optional>

#include "dialogs/host_dialogs.h"
#include "frm_vardomat.h"
#include "vdhost/env_file.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

void storeChosen(const std::optional<HostSettings>& chosen, SettingsState& settings,
                 GuardedFiles& files) {
    if (chosen) {
        storeHostSettings(settings, files, *chosen);
    }
}

}  // namespace

void hookDialogs(FrmVardomat& window, HostDialogs& dialogs, SettingsState& settings,
                 GuardedFiles& files) {
    window.hooks.operativeSetting = [&] {
        storeChosen(dialogs.askUnyoSet(settings.host), settings, files);
    };
    window.hooks.fileSetting = [&] {
        storeChosen(dialogs.askFileSet(settings.host), settings, files);
    };
    window.hooks.communicationSetting = [&] {
        storeChosen(dialogs.askCommSet(settings.host), settings, files);
    };
    window.hooks.version = [&dialogs] { dialogs.showVersion(); };
}

}  // namespace vdhost
