#pragma once

#include <cstdint>
#include <string>

#include "sendrik/code_page.h"
#include "sendrik/gateway_notice.h"
#include "sendrik/log_plan.h"
#include "sendrik/run_lock.h"
#include "sendrik/run_options.h"
#include "sendrik/settings.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// What a send run has counted.
struct RunCounters {
    // Messages the server accepted in this run.
    std::int32_t SuccessCount = 0;
    // Messages of this run handed to a session that was lost before it
    // answered: the server may or may not have them.
    std::int32_t UncertainCount = 0;
};

// One SendrikSMS run, from start-up to exit, and what it owns: each part is
// set by one step and only read after it.
struct RunState {
    // Set by the create step and never changed after it. Relative file names
    // (the list file, the log folder) are taken from the working directory.
    std::string WorkingDirectory;
    // The system code page of the texts in the table and the logs, and its
    // name as the character conversions know it.
    CodePage TextCodePage = CodePage::Utf8;
    std::string TextCharacterSet = "UTF-8";
    // Full path of "Sendrik.INI" in the working directory.
    std::string IniFileName;
    SenderSettings Settings;
    RunOptions Options;
    ConnectOutcome ConnectResult;

    // Set by the show step: the logs, and the list's lock, held from then to
    // exit so that no other run sends this list meanwhile.
    LogPlan Logs;
    RunLock ListLock;
    // The list's entries, loaded by the show step.
    SmsTable Table;

    // Kept by the send run.
    RunCounters Counters;
    // A send run happens at most once per program: a second one would hand
    // the entries already sent to the server again.
    bool SendRunStarted = false;
};

}  // namespace sendrik
