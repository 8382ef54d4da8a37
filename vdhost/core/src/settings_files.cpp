/*
 * Reads the environment file and then the HT ID table into one settings state, and last runs the
 * caller's callback if there is one, all under endOnFatalError().
 */
#include "vdhost/settings_files.h"

#include "vdhost/env_file.h"
#include "vdhost/guarded_files.h"
#include "vdhost/ht_id_table.h"

namespace vdhost {

void loadSettingsFiles(SettingsState& settings, GuardedFiles& files,
                       const std::function<void()>& settingsLoaded) {
    files.endOnFatalError([&] {
        readEnvFile(settings, files);
        loadHtIdTable(settings, files);
        if (settingsLoaded) {
            files.endOnFatalError(settingsLoaded);
        }
    });
}

}  // namespace vdhost
