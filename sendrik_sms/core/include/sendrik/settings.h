#pragma once

#include <string>

#include "sendrik/run_state.h"

namespace sendrik {

// The working directory, a separator and "Sendrik.INI"; a file already there
// whose name differs only in letter case is taken instead, so the file a
// Windows installation wrote is found.
std::string BuildIniFileName(const std::string& workingDirectory);

// Fills the settings of the state from IniFileName. Missing keys and invalid
// numbers give the defaults; the default of "Port" is the ServerPort held now.
void ReadSettings(RunState& state);

// Writes the eight keys of "Sendrik Server" and "LOG" to IniFileName in their
// fixed order, keeping every other line of the file. Throws ProfileWriteError
// ("Unable to write to %s").
void WriteSettings(const RunState& state);

}  // namespace sendrik
