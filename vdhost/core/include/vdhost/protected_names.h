#pragma once

#include <optional>
#include <string>

#include "vdhost/env_setting.h"

namespace vdhost {

// What our line library does with the names of received files, as the host tells it through the
// environment before each run opens the line.

// Our line library refuses a received file of a name listed in this variable, as it refuses
// HOSTPC.INI and HOSTPCID.INF.
constexpr const char* protectedNamesVariable = "TLKDRV_PROTECTED_NAMES";

// Names the run record's file: it and its older part are protected from now on, beside the
// default VDHOST.LOG and VDHOST.LOG.1, which always are. An HT's file of such a name would replace
// or forge the record.
void protectRunRecordNames(const std::optional<std::string>& recordPath);

// Lists, before a run opens the line, the names no HT may send: the HT ID file's (the next start
// reads it, and it may be named otherwise than HOSTPCID.INF) and the run record's.
void protectReceivedNames(const EnvSetting& envSetting);

// Our line library joins a name received twice in one job to its first copy while this variable
// is set; otherwise the second copy replaces the first.
constexpr const char* joinRepeatedNamesVariable = "TLKDRV_JOIN_REPEATED_NAMES";

// Set before each run opens the line: in append mode every copy of a name sent twice in one job is
// appended, in order; without it the last one received is the file, as a copy into a folder is.
void joinRepeatedReceivedNames(bool appendMode);

// Our line library keeps the jobs it finished whose release no box confirmed yet in the file
// named in this variable, so that an HT repeating such a job after this program ended is not
// served twice.
constexpr const char* completedJobsVariable = "TLKDRV_COMPLETED_JOBS";
constexpr const char* completedJobsName = ".UNRELEASED.JOBS";

// Set before each run opens the line: the unreleased jobs live in the staging folder.
void keepUnreleasedJobsIn(std::string tempDir);

}  // namespace vdhost
