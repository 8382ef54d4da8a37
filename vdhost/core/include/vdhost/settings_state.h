#pragma once

#include <cstdint>

#include "vdhost/env_setting.h"
#include "vdhost/host_settings.h"
#include "vdhost/ht_id_table.h"

namespace vdhost {

// The program-wide settings: HOSTPC.INI and the HT ID table, alive as long as the program.
struct SettingsState {
    HostSettings host;
    // HOSTPC.INI's fields as last read or written, for the file's own edge: a value the program
    // left unchanged goes back in the spelling the file gave it (" 8", "lod").
    EnvSetting envFileText;
    HtIdTable htIdTable{};
    std::int16_t htIdCount = 0;  // leading entries of htIdTable that were loaded, 0-128
};

}  // namespace vdhost
