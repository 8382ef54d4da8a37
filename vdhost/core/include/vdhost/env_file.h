#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vdhost/env_setting.h"
#include "vdhost/host_settings.h"

namespace vdhost {

class GuardedFiles;
class TextFile;
struct SettingsState;

// The name of the environment setting file in the working directory; an existing file is found
// whatever the letter case of its name, and a new one gets this name.
constexpr std::string_view envFileName = "hostpc.ini";

// The seven lines of HOSTPC.INI, without their line ends.
using EnvFileLines = std::array<std::string, 7>;

// Reads the seven lines through files.readLine; none when the file ends before line 6 is read
// (a file that ends after line 6 has an empty line 7).
std::optional<EnvFileLines> readEnvFileLines(TextFile& file, GuardedFiles& files);

// Fills the record from the seven lines: line 1 cut into the ten fixed fields by their columns (a
// field past the end of a short line is blanks, anything after column 33 is ignored), the other
// lines trimmed of blanks, line 7 upper-cased.
void applyEnvFileLines(const EnvFileLines& lines, EnvSetting& envSetting);

// The seven lines that writeEnvFile writes for the record.
std::vector<std::string> envFileLines(const EnvSetting& envSetting);

// Puts back the default of every numeric field whose text is not a number in its accepted range,
// and of a file kind that is none of the three codes.
void repairEnvValues(EnvSetting& envSetting);

// The values of a repaired record; a field that is somehow no number counts as 0.
HostSettings hostSettingsOf(const EnvSetting& envSetting);

// The settings of a new HOSTPC.INI; the three directories are workDir as the system reports it.
HostSettings defaultHostSettings(const std::string& workDir);

// The record that holds the settings: each value the spelling record already holds keeps its text
// there, any other is written afresh (numbers with leading zeros to the field's width, the file
// kind's code, "APPEND" or nothing).
EnvSetting envSettingFor(const HostSettings& settings, const EnvSetting& spelling);

// Fills the settings from HOSTPC.INI (created with the defaults when missing), checked and
// repaired. Returns only with complete settings; a fatal finding ends the program.
void readEnvFile(SettingsState& state, GuardedFiles& files);

// Repairs the record; a wrong signature or an empty HT ID file name ends the program.
void checkEnvSetting(EnvSetting& envSetting, GuardedFiles& files);

// Puts the defaults into the settings and writes them to HOSTPC.INI.
void setDefaultEnv(SettingsState& state, GuardedFiles& files);

// Writes the whole of the settings to HOSTPC.INI, replacing the file. False when the user gave
// the write up; the file is then left as the failed write left it.
bool writeEnvFile(SettingsState& state, GuardedFiles& files);

// Takes the settings a dialog's OK confirmed and writes them to HOSTPC.INI; a fatal error writing
// the file ends the program.
void storeHostSettings(SettingsState& state, GuardedFiles& files, const HostSettings& settings);

}  // namespace vdhost
