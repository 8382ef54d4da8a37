#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vdhost/host_line.h"
#include "vdhost/settings_state.h"

namespace vdhost {

// The HT ID table entry that serves id: the first loaded entry whose htId equals id exactly (case
// counts; blanks at the end, which the line library pads a short ID with, do not), else the first
// catch-all entry, else htIdCount, which stands for "no entry": the
// settings' directories and kind then apply.
std::int16_t findTerminalIndex(const SettingsState& state, std::string_view id);

// The directory of the record's job, as stored (with or without a closing separator): for an
// application install the application storage directory; for another transmission the entry's
// transDir, else the settings' transmit directory; for a reception the entry's recvDir, else the
// settings' receive directory.
std::string jobDirectory(const SettingsState& state, const ConnInfo& record, std::int16_t k);

// The entry's file kind; the settings' kind when the entry's is blank, was never read, or there is
// no entry.
std::string terminalFileKind(const SettingsState& state, std::int16_t k);

}  // namespace vdhost
