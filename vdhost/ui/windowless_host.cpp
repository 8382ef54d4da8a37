/*
 * Hands the host's settings, files and settingsLoaded hook to loadSettingsFiles.
 */
#include "windowless_host.h"

#include "vdhost/settings_files.h"

namespace vdhost {

void WindowlessHost::load() {
    loadSettingsFiles(settings_, files_, hooks.settingsLoaded);
}

}  // namespace vdhost
