#include "sendrik/settings.h"

#include <filesystem>

#include "app_support/name_ignoring_case.h"
#include "sendrik/file_names.h"
#include "sendrik/profile_file.h"
#include "sendrik/texts.h"

namespace sendrik {

std::string BuildIniFileName(const std::string& workingDirectory) {
    const std::filesystem::path found = app_support::existingNameIgnoringCase(
        std::filesystem::path(workingDirectory) / texts::kSettingsFileName);
    return JoinPath(workingDirectory, found.filename().string());
}

void ReadSettings(RunState& state) {
    const ProfileFile ini = ProfileFile::Load(state.IniFileName, state.TextCodePage);
    state.ServerIP = ini.ReadString(texts::kServerSection, texts::kIpAddressKey, "localhost");
    state.ServerPort = ini.ReadString(texts::kServerSection, texts::kPortKey, state.ServerPort);
    state.LogFolder =
        ini.ReadString(texts::kLogSection, texts::kLogFolderKey, texts::kDefaultLogFolder);
    state.FileAppend = ini.ReadBool(texts::kLogSection, texts::kFileAppendKey, true);
    state.SuccessLog = ini.ReadBool(texts::kLogSection, texts::kSuccessLogKey, true);
    state.FailureLog = ini.ReadBool(texts::kLogSection, texts::kFailureLogKey, true);
    state.TotalLog = ini.ReadBool(texts::kLogSection, texts::kTotalLogKey, true);
    state.LogType = ini.ReadInteger(texts::kLogSection, texts::kLogTypeKey, 4);
    state.ListEncoding = ini.ReadString(texts::kListSection, texts::kEncodingKey, "auto");
}

void WriteSettings(const RunState& state) {
    ProfileFile ini = ProfileFile::Load(state.IniFileName, state.TextCodePage);
    ini.WriteString(texts::kServerSection, texts::kIpAddressKey, state.ServerIP);
    ini.WriteString(texts::kServerSection, texts::kPortKey, state.ServerPort);
    ini.WriteString(texts::kLogSection, texts::kLogFolderKey, state.LogFolder);
    ini.WriteBool(texts::kLogSection, texts::kFileAppendKey, state.FileAppend);
    ini.WriteBool(texts::kLogSection, texts::kSuccessLogKey, state.SuccessLog);
    ini.WriteBool(texts::kLogSection, texts::kFailureLogKey, state.FailureLog);
    ini.WriteBool(texts::kLogSection, texts::kTotalLogKey, state.TotalLog);
    ini.WriteInteger(texts::kLogSection, texts::kLogTypeKey, state.LogType);
    ini.Save(state.IniFileName);
}

}  // namespace sendrik
