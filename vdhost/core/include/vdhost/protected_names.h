#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vdhost/host_settings.h"

namespace vdhost {

// What our line library does with the names of received files, as the host tells it through the
// environment before each run opens the line. The names of the variables are the library's; the
// binding checks these copies against its header.

// Our line library neither receives nor sends a file of a name listed in this variable, nor a
// hidden one. The list is the whole of it: only a host that sets none gets the library's default
// (HOSTPC.INI and HOSTPCID.INF), so hostFileNames names those two as well.
constexpr const char* protectedNamesVariable = "TLKDRV_PROTECTED_NAMES";

// Names the run record's file: it and its older part are protected from now on, beside the
// default VDHOST.LOG and VDHOST.LOG.1, which always are. An HT's file of such a name would replace
// or forge the record.
void protectRunRecordNames(const std::optional<std::string>& recordPath);

// The names of the host's own files: HOSTPC.INI, HOSTPCID.INF, the HT ID file's (the next start
// reads it, and it may be named otherwise), the run record's and its older part's.
std::vector<std::string> hostFileNames();

// True when a file of that name, in any letter case, is one of the host's own, or hidden (the
// host's records in TEMP, its lock, the line library's temporaries): no HT sends one to the host,
// and no job sends one to an HT, whatever folder it sends from. The same rule as our line
// library's, given the names of protectHostFileNames.
bool isHostFileName(std::string_view name);

// Takes the HT ID file's name from the settings and lists, before a run opens the line, the names
// of hostFileNames for the line library.
void protectHostFileNames(const HostSettings& settings);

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
