#pragma once

#include <cstdint>
#include <string>

#include "sendrik/code_page.h"
#include "sendrik/gateway_notice.h"
#include "sendrik/run_lock.h"
#include "sendrik/texts.h"
#include "sendrik/unwritten_logs.h"

namespace sendrik {

// The program-wide state of one SendrikSMS run, from start-up to exit.
struct RunState {
    // Directory the program was started in; relative file names (the list
    // file, the log folder) are taken from here. Never changed by the run.
    std::string WorkingDirectory;
    // The system code page of the texts in the table and the logs, and its
    // name as the character conversions know it.
    CodePage TextCodePage = CodePage::Utf8;
    std::string TextCharacterSet = "UTF-8";

    // Full path of "Sendrik.INI" in the working directory.
    std::string IniFileName;
    std::string ServerIP;
    // Kept as text; converted to a number only for the connection.
    std::string ServerPort;
    std::string ListFileName;

    // Section "LOG" of the settings file.
    std::string LogFolder = texts::kDefaultLogFolder;
    bool FileAppend = true;
    bool SuccessLog = true;
    bool FailureLog = true;
    bool TotalLog = true;
    std::int32_t LogType = 4;

    // Section "LIST": the list file's encoding when no byte-order mark says
    // it (see ListEncoding); read, never written back.
    std::string ListEncoding = "auto";

    // From the command line: send only what an interrupted run of this list
    // did not finish, and with ResendUncertain also what it left uncertain.
    bool Resume = false;
    bool ResendUncertain = false;
    // "--collect-receipts": send nothing, only take the delivery receipts of
    // the list's earlier run.
    bool CollectReceipts = false;

    // Result of ConnectToServer.
    TConnectResult ConnectResult;

    // Set by the show step: the working directory followed directly by the
    // "Log Folder" setting, and the three log names inside it.
    std::string LogFolderPath;
    std::string ErrorLogName;
    std::string SuccessLogName;
    std::string TotalLogName;
    // Held from the show step to exit, so that no other run sends this list
    // meanwhile.
    RunLock ListLock;
    // The logs the send run's early check created and nothing was written to
    // yet; lines are logged through a const state, hence mutable.
    mutable UnwrittenLogs CreatedLogs;

    // Messages the server accepted in this run.
    std::int32_t SuccessCount = 0;
    // Messages of this run handed to a session that was lost before it
    // answered: the server may or may not have them.
    std::int32_t UncertainCount = 0;
    // A send run happens at most once per program: a second one would hand
    // the entries already sent to the server again.
    bool SendRunStarted = false;
};

}  // namespace sendrik
