#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vdhost/env_setting.h"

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
// lines trimmed of blanks. Answers appendFlag.
bool applyEnvFileLines(const EnvFileLines& lines, EnvSetting& envSetting);

// The seven lines that writeEnvFile writes for the record.
std::vector<std::string> envFileLines(const EnvSetting& envSetting);

// Puts back the default of every numeric field whose text is not a number in its accepted range,
// and of a file kind that is none of the three codes.
void repairEnvValues(EnvSetting& envSetting);

// Fills envSetting and appendFlag from HOSTPC.INI (created with the defaults when missing), then
// checks them. Returns only with a complete, checked record; a fatal finding ends the program.
void readEnvFile(SettingsState& state, GuardedFiles& files);

// Repairs envSetting in memory; a wrong signature or an empty HT ID file name ends the program.
void checkEnvSetting(SettingsState& state, GuardedFiles& files);

// Puts the defaults into envSetting and writes them to HOSTPC.INI.
void setDefaultEnv(SettingsState& state, GuardedFiles& files);

// Writes the whole of envSetting to HOSTPC.INI, replacing the file. False when the user gave the
// write up; the file is then left as the failed write left it.
bool writeEnvFile(const SettingsState& state, GuardedFiles& files);

}  // namespace vdhost
