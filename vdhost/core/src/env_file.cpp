#include "vdhost/env_file.h"

#include <algorithm>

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

constexpr std::size_t applicationDirIndex = 0;
constexpr std::size_t receiveDirIndex = 1;
constexpr std::size_t transmitDirIndex = 2;

// Cuts the next field of line 1 at its width; past the end of the line it is empty (so blanks).
template <std::size_t Width>
void takeColumns(std::string_view line, std::size_t& column, FixedText<Width>& field) {
    // substr throws for a start beyond the text, hence the test. The column still moves on by
    // Width, so the fields after the end of a short line come out blank too.
    field = column < line.size() ? line.substr(column, Width) : std::string_view{};
    column += Width;
}

template <std::size_t Width>
void repairNumber(FixedText<Width>& field, const FixedText<Width>& defaultValue, int min, int max) {
    // A blank or unreadable field has no value and takes the default, as does one out of range,
    // such as 7 for comSpeed (0 to 4). A field in range keeps its text.
    const std::optional<int> value = settingNumber(field);
    if (!value || *value < min || *value > max) {
        field = defaultValue;
    }
}

template <std::size_t Width>
std::int32_t valueOf(const FixedText<Width>& field) {
    return settingNumber(field).value_or(0);
}

template <std::size_t Width>
FixedText<Width> fieldFor(std::int32_t value, const FixedText<Width>& spelling) {
    if (settingNumber(spelling) == value) {
        return spelling;
    }
    std::string digits = std::to_string(value);
    digits.insert(0, Width - std::min(Width, digits.size()), '0');
    return digits;
}

template <class Enum, std::size_t Width>
Enum enumOf(const FixedText<Width>& field) {
    return static_cast<Enum>(valueOf(field));
}

template <class Enum, std::size_t Width>
FixedText<Width> enumFieldFor(Enum value, const FixedText<Width>& spelling) {
    return fieldFor(static_cast<std::int32_t>(value), spelling);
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

void applyEnvFileLines(const EnvFileLines& lines, EnvSetting& envSetting) {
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
    if (!fileKindOf(e.fileKind)) {
        e.fileKind = defaults.fileKind;
    }
}

HostSettings hostSettingsOf(const EnvSetting& envSetting) {
    const EnvSetting& e = envSetting;
    return HostSettings{
        .boxCount = static_cast<std::int16_t>(valueOf(e.boxNum)),
        .comPort = static_cast<std::int16_t>(valueOf(e.comPort)),
        .speed = enumOf<LineSpeed>(e.comSpeed),
        .dataBits = enumOf<DataBits>(e.dataLength),
        .parity = enumOf<Parity>(e.parity),
        .stopBits = enumOf<StopBits>(e.stopBit),
        .line = {valueOf(e.linePrmA), valueOf(e.linePrmB), valueOf(e.linePrmC)},
        .applicationDir = app_support::pathFromNarrow(e.dir[applicationDirIndex]),
        .receiveDir = app_support::pathFromNarrow(e.dir[receiveDirIndex]),
        .transmitDir = app_support::pathFromNarrow(e.dir[transmitDirIndex]),
        .fileKind = fileKindOf(e.fileKind).value_or(FileKind::all),
        .appendMode = e.appendMode == appendModeOn,
        .htIdFile = e.htIdFile,
    };
}

HostSettings defaultHostSettings(const std::string& workDir) {
    return hostSettingsOf(defaultEnvSetting(workDir));
}

EnvSetting envSettingFor(const HostSettings& settings, const EnvSetting& spelling) {
    const HostSettings& s = settings;
    const EnvSetting& old = spelling;
    const bool appendKept = (old.appendMode == appendModeOn) == s.appendMode;
    return EnvSetting{
        .iniName = envFileSignature,
        .boxNum = fieldFor(s.boxCount, old.boxNum),
        .comPort = fieldFor(s.comPort, old.comPort),
        .comSpeed = enumFieldFor(s.speed, old.comSpeed),
        .dataLength = enumFieldFor(s.dataBits, old.dataLength),
        .parity = enumFieldFor(s.parity, old.parity),
        .stopBit = enumFieldFor(s.stopBits, old.stopBit),
        .linePrmA = fieldFor(s.line.a, old.linePrmA),
        .linePrmB = fieldFor(s.line.b, old.linePrmB),
        .linePrmC = fieldFor(s.line.c, old.linePrmC),
        .dir = {app_support::narrowFromPath(s.applicationDir),
                app_support::narrowFromPath(s.receiveDir),
                app_support::narrowFromPath(s.transmitDir)},
        .fileKind = fileKindOf(old.fileKind) == s.fileKind ? old.fileKind
                                                           : FixedText<3>(fileKindCode(s.fileKind)),
        .htIdFile = s.htIdFile,
        .appendMode = appendKept     ? old.appendMode
                      : s.appendMode ? std::string(appendModeOn)
                                     : std::string(),
    };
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
    EnvSetting envSetting;
    applyEnvFileLines(*lines, envSetting);
    checkEnvSetting(envSetting, files);
    state.host = hostSettingsOf(envSetting);
    state.envFileText = std::move(envSetting);
}

void checkEnvSetting(EnvSetting& envSetting, GuardedFiles& files) {
    EnvSetting& e = envSetting;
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
    state.envFileText = defaultEnvSetting(app_support::narrowFromPath(files.workDir()));
    state.host = hostSettingsOf(state.envFileText);
    writeEnvFile(state, files);
}

bool writeEnvFile(SettingsState& state, GuardedFiles& files) {
    state.envFileText = envSettingFor(state.host, state.envFileText);
    return files.writeTextFile(envFileName, envFileLines(state.envFileText));
}

void storeHostSettings(SettingsState& state, GuardedFiles& files, const HostSettings& settings) {
    state.host = settings;
    files.endOnFatalError([&] { writeEnvFile(state, files); });
}

}  // namespace vdhost
