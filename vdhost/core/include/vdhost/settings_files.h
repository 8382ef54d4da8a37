#pragma once

#include <functional>

namespace vdhost {

class GuardedFiles;
struct SettingsState;

// The start-up's reading of the settings: HOSTPC.INI, then the HT ID file it names (each created
// with defaults when missing), then `settingsLoaded` when given. A fatal error on the way takes
// the end step.
void loadSettingsFiles(SettingsState& settings, GuardedFiles& files,
                       const std::function<void()>& settingsLoaded);

}  // namespace vdhost
