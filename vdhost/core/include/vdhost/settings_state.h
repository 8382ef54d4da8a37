#pragma once

#include <cstdint>

#include "vdhost/env_setting.h"
#include "vdhost/ht_id_table.h"

namespace vdhost {

// The program-wide settings: HOSTPC.INI and the HT ID table, alive as long as the program.
struct SettingsState {
    EnvSetting envSetting;
    bool appendFlag = false;  // true exactly when envSetting.appendMode is "APPEND"
    HtIdTable htIdTable{};
    std::int16_t htIdCount = 0;  // leading entries of htIdTable that were loaded, 0-128
};

}  // namespace vdhost
