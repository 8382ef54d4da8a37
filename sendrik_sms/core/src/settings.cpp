#include "sendrik/settings.h"

#include <filesystem>

#include "app_support/name_ignoring_case.h"
#include "app_support/narrow_path.h"
#include "sendrik/file_names.h"
#include "sendrik/profile_file.h"

namespace sendrik {

std::string BuildIniFileName(const std::string& workingDirectory) {
    const std::filesystem::path found = app_support::existingNameIgnoringCase(
        app_support::pathFromNarrow(workingDirectory) /
        app_support::pathFromNarrow(texts::kSettingsFileName));
    return JoinPath(workingDirectory, app_support::narrowFromPath(found.filename()));
}

void ReadSettings(const std::string& iniFileName, CodePage codePage, SenderSettings& settings) {
    const ProfileFile ini = ProfileFile::Load(iniFileName, codePage);
    settings.ServerIP = ini.ReadString(texts::kServerSection, texts::kIpAddressKey, "localhost");
    settings.ServerPort =
        ini.ReadString(texts::kServerSection, texts::kPortKey, settings.ServerPort);
    settings.LogFolder =
        ini.ReadString(texts::kLogSection, texts::kLogFolderKey, texts::kDefaultLogFolder);
    settings.FileAppend = ini.ReadBool(texts::kLogSection, texts::kFileAppendKey, true);
    settings.SuccessLog = ini.ReadBool(texts::kLogSection, texts::kSuccessLogKey, true);
    settings.FailureLog = ini.ReadBool(texts::kLogSection, texts::kFailureLogKey, true);
    settings.TotalLog = ini.ReadBool(texts::kLogSection, texts::kTotalLogKey, true);
    settings.LogType = ini.ReadInteger(texts::kLogSection, texts::kLogTypeKey, 4);
    settings.ListEncoding = ini.ReadString(texts::kListSection, texts::kEncodingKey, "auto");
}

void WriteSettings(const std::string& iniFileName, CodePage codePage,
                   const SenderSettings& settings) {
    ProfileFile ini = ProfileFile::Load(iniFileName, codePage);
    ini.WriteString(texts::kServerSection, texts::kIpAddressKey, settings.ServerIP);
    ini.WriteString(texts::kServerSection, texts::kPortKey, settings.ServerPort);
    ini.WriteString(texts::kLogSection, texts::kLogFolderKey, settings.LogFolder);
    ini.WriteBool(texts::kLogSection, texts::kFileAppendKey, settings.FileAppend);
    ini.WriteBool(texts::kLogSection, texts::kSuccessLogKey, settings.SuccessLog);
    ini.WriteBool(texts::kLogSection, texts::kFailureLogKey, settings.FailureLog);
    ini.WriteBool(texts::kLogSection, texts::kTotalLogKey, settings.TotalLog);
    ini.WriteInteger(texts::kLogSection, texts::kLogTypeKey, settings.LogType);
    ini.Save(iniFileName);
}

}  // namespace sendrik
