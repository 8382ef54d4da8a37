#include "vdhost/env_file.h"

#include "app_support/ascii_case.h"
#include "app_support/blank_trim.h"
#include "app_support/narrow_path.h"
#include "vdhost/file_search.h"
#include "vdhost/guarded_files.h"
#include "vdhost/messages.h"
#include "vdhost/path_names.h"
#include "vdhost/setting_number.h"
#include "vdhost/settings_file_check.h"
#include "vdhost/settings_state.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr std::size_t receiveDirIndex = 1;

// Cuts the next field of line 1 at its width; past the end of the line it is empty (so blanks).
template <std::size_t Width>
void takeColumns(std::string_view line, std::size_t& column, FixedText<Width>& field) {
    field = column < line.size() ? line.substr(column, Width) : std::string_view{};
    column += Width;
}

template <std::size_t Width>
void repairNumber(FixedText<Width>& field, const FixedText<Width>& defaultValue, int min, int max) {
    const std::optional<int> value = settingNumber(field);
    if (!value || *value < min || *value > max) {
        field = defaultValue;
    }
}

[[noreturn]] void endWithSettingsError(GuardedFiles& files) {
    showAppError(files.prompt(), envFileError, "");
    files.end();
}

// The working directory with one closing separator, where a missing directory setting points.
std::string workDirWithSeparator(const GuardedFiles& files) {
    std::string dir = app_support::narrowFromPath(files.workDir());
    addBackslash(dir);
    return dir;
}

}  // namespace

bool applyEnvFileLines(const EnvFileLines& lines, EnvSetting& envSetting) {
    const std::string_view line1 = lines[0];
    std::size_t column = 0;
    takeColumns(line1, column, envSetting.iniName);
    takeColumns(line1, column, envSetting.boxNum);
    takeColumns(line1, column, envSetting.comPort);
    takeColumns(line1, column, envSetting.comSpeed);
    takeColumns(line1, column, envSetting.dataLength);
    takeColumns(line1, column, envSetting.parity);
    takeColumns(line1, column, envSetting.stopBit);
    takeColumns(line1, column, envSetting.linePrmA);
    takeColumns(line1, column, envSetting.linePrmB);
    takeColumns(line1, column, envSetting.linePrmC);
    for (std::size_t i = 0; i < envSetting.dir.size(); ++i) {
        envSetting.dir[i] = app_support::trimmed(lines[1 + i]);
    }
    envSetting.fileKind = app_support::trimmed(lines[4]);
    envSetting.htIdFile = app_support::trimmed(lines[5]);
    envSetting.appendMode = app_support::asciiUpperCased(app_support::trimmed(lines[6]));
    return envSetting.appendMode == appendModeOn;
}

std::vector<std::string> envFileLines(const EnvSetting& envSetting) {
    const EnvSetting& e = envSetting;
    std::string line1 = e.iniName.str() + e.boxNum.str() + e.comPort.str() + e.comSpeed.str() +
                        e.dataLength.str() + e.parity.str() + e.stopBit.str() + e.linePrmA.str() +
                        e.linePrmB.str() + e.linePrmC.str();
    return {std::move(line1), e.dir[0],   e.dir[1],    e.dir[2],
            e.fileKind.str(), e.htIdFile, e.appendMode};
}

void repairEnvValues(EnvSetting& envSetting) {
    const EnvSetting defaults = defaultEnvSetting({});
    EnvSetting& e = envSetting;
    repairNumber(e.boxNum, defaults.boxNum, 1, 16);
    repairNumber(e.comPort, defaults.comPort, 0, 1);
    repairNumber(e.comSpeed, defaults.comSpeed, 0, 4);
    repairNumber(e.dataLength, defaults.dataLength, 7, 8);
    repairNumber(e.parity, defaults.parity, 0, 2);
    repairNumber(e.stopBit, defaults.stopBit, 1, 2);
    repairNumber(e.linePrmA, defaults.linePrmA, 30, 300);
    repairNumber(e.linePrmB, defaults.linePrmB, 500, 10000);
    repairNumber(e.linePrmC, defaults.linePrmC, 0, 99);
    if (fileKindIndex(e.fileKind) == -1) {
        e.fileKind = defaults.fileKind;
    }
}

std::optional<EnvFileLines> readEnvFileLines(TextFile& file, GuardedFiles& files) {
    EnvFileLines lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (file.atEnd()) {
            // A file that ends after line 6 reads as append mode off.
            if (i == lines.size() - 1) {
                break;
            }
            return std::nullopt;
        }
        files.readLine(file, lines[i]);
    }
    return lines;
}

void readEnvFile(SettingsState& state, GuardedFiles& files) {
    refuseFifoSettingsFile(files, envFileName);
    const std::optional<bool> exists = files.probeFile(envFileName);
    if (!exists) {
        // The user gave up the test: the file may well be there, so it is not overwritten.
        files.end();
    }
    if (!*exists) {
        setDefaultEnv(state, files);
    }
    requireReadableSettingsFile(files, envFileName);
    std::optional<TextFile> file = files.openTextFile(envFileName);
    if (!file) {
        files.end();
    }
    const std::optional<EnvFileLines> lines = readEnvFileLines(*file, files);
    if (!lines) {
        endWithSettingsError(files);
    }
    file.reset();
    state.appendFlag = applyEnvFileLines(*lines, state.envSetting);
    checkEnvSetting(state, files);
}

void checkEnvSetting(SettingsState& state, GuardedFiles& files) {
    EnvSetting& e = state.envSetting;
    if (e.iniName.str() != envFileSignature) {
        endWithSettingsError(files);
    }
    repairEnvValues(e);
    // Only a missing receive folder falls back to the start folder. A missing application or
    // transmit folder stays as named and fails the jobs that send from it: in its place the start
    // folder would send the host's own files.
    std::string& receiveDir = e.dir[receiveDirIndex];
    if (files.findFirst(receiveDir, directoryAttribute).empty()) {
        receiveDir = workDirWithSeparator(files);
    }
    if (e.htIdFile.empty()) {
        endWithSettingsError(files);
    }
}

void setDefaultEnv(SettingsState& state, GuardedFiles& files) {
    state.envSetting = defaultEnvSetting(app_support::narrowFromPath(files.workDir()));
    state.appendFlag = false;
    writeEnvFile(state, files);
}

bool writeEnvFile(const SettingsState& state, GuardedFiles& files) {
    return files.writeTextFile(envFileName, envFileLines(state.envSetting));
}

}  // namespace vdhost
