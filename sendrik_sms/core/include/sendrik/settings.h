#pragma once

#include <cstdint>
#include <string>

#include "sendrik/code_page.h"
#include "sendrik/texts.h"

namespace sendrik {

// The values of "Sendrik.INI" as the run uses them and writes them back.
struct SenderSettings {
    // Section "Sendrik Server".
    std::string ServerIP;
    // Kept as text; converted to a number only for the connection.
    std::string ServerPort = "2000";

    // Section "LOG".
    std::string LogFolder = texts::kDefaultLogFolder;
    bool FileAppend = true;
    bool SuccessLog = true;
    bool FailureLog = true;
    bool TotalLog = true;
    std::int32_t LogType = 4;

    // Section "LIST": the list file's encoding when no byte-order mark says
    // it (see ListEncoding); read, never written back.
    std::string ListEncoding = "auto";
};

// The working directory, a separator and "Sendrik.INI"; a file already there
// whose name differs only in letter case is taken instead, so the file a
// Windows installation wrote is found.
std::string BuildIniFileName(const std::string& workingDirectory);

// Fills the settings from the file. Missing keys and invalid numbers give the
// defaults; the default of "Port" is the ServerPort held now.
void ReadSettings(const std::string& iniFileName, CodePage codePage, SenderSettings& settings);

// Writes the eight keys of "Sendrik Server" and "LOG" to the file in their
// fixed order, keeping every other line of the file. Throws ProfileWriteError
// ("Unable to write to %s").
void WriteSettings(const std::string& iniFileName, CodePage codePage,
                   const SenderSettings& settings);

}  // namespace sendrik
