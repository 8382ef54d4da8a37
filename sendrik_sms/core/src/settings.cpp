#include "sendrik/settings.h"

#include <filesystem>

#include "app_support/name_ignoring_case.h"
#include "sendrik/file_names.h"
#include "sendrik/profile_file.h"

namespace sendrik {
namespace {

constexpr std::string_view kIniName = "Sendrik.INI";
constexpr std::string_view kServerSection = "Sendrik Server";
constexpr std::string_view kLogSection = "LOG";
constexpr std::string_view kListSection = "LIST";

}  // namespace

std::string BuildIniFileName(const std::string& workingDirectory) {
    const std::filesystem::path found =
        app_support::existingNameIgnoringCase(std::filesystem::path(workingDirectory) / kIniName);
    return JoinPath(workingDirectory, found.filename().string());
}

void ReadSettings(RunState& state) {
    const ProfileFile ini = ProfileFile::Load(state.IniFileName, state.TextCodePage);
    state.ServerIP = ini.ReadString(kServerSection, "IP Address", "localhost");
    state.ServerPort = ini.ReadString(kServerSection, "Port", state.ServerPort);
    state.LogFolder = ini.ReadString(kLogSection, "Log Folder", "\\LOG");
    state.FileAppend = ini.ReadBool(kLogSection, "File Append", true);
    state.SuccessLog = ini.ReadBool(kLogSection, "Success Log", true);
    state.FailureLog = ini.ReadBool(kLogSection, "Failure Log", true);
    state.TotalLog = ini.ReadBool(kLogSection, "Total Log", true);
    state.LogType = ini.ReadInteger(kLogSection, "Log Type", 4);
    state.ListEncoding = ini.ReadString(kListSection, "Encoding", "auto");
}

void WriteSettings(const RunState& state) {
    ProfileFile ini = ProfileFile::Load(state.IniFileName, state.TextCodePage);
    ini.WriteString(kServerSection, "IP Address", state.ServerIP);
    ini.WriteString(kServerSection, "Port", state.ServerPort);
    ini.WriteString(kLogSection, "Log Folder", state.LogFolder);
    ini.WriteBool(kLogSection, "File Append", state.FileAppend);
    ini.WriteBool(kLogSection, "Success Log", state.SuccessLog);
    ini.WriteBool(kLogSection, "Failure Log", state.FailureLog);
    ini.WriteBool(kLogSection, "Total Log", state.TotalLog);
    ini.WriteInteger(kLogSection, "Log Type", state.LogType);
    ini.Save(state.IniFileName);
}

}  // namespace sendrik
