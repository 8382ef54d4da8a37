#include "vdhost/run_record_line.h"

#include <exception>
#include <filesystem>
#include <map>

#include "vdhost/job_files.h"
#include "vdhost/job_lookup.h"
#include "vdhost/protected_names.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

// A file as found in a folder: its size and when it was last written.
struct FileState {
    std::uintmax_t size = 0;
    fs::file_time_type written{};
    bool operator==(const FileState&) const = default;
};

using FolderState = std::map<std::string, FileState>;

// The plain files of a folder, by name; empty when it cannot be listed. The record never asks
// the user about a folder: the job's own file handling does that.
FolderState folderState(const std::string& directory) {
    FolderState files;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) {
            continue;
        }
        const std::uintmax_t size = it->file_size(fileError);
        const fs::file_time_type written = it->last_write_time(fileError);
        if (!fileError) {
            files[it->path().filename().string()] = {size, written};
        }
    }
    return files;
}

// What a reception brought: the files new or changed since before. The host's own files beside
// them (in TEMP, where an append reception lands: the record of unreleased jobs, the journal)
// change during the job too, but no HT sent them.
std::vector<RecordedFile> filesArrived(const FolderState& before, const FolderState& after) {
    std::vector<RecordedFile> arrived;
    for (const auto& [name, state] : after) {
        const auto old = before.find(name);
        if (!isHostFileName(name) && (old == before.end() || !(old->second == state))) {
            arrived.push_back({name, state.size});
        }
    }
    return arrived;
}

// A release while a fatal error unwinds the run cuts the job open then: the record names it so,
// not as stopped, the word it keeps for Cancel and stop signals.
void endOpenJob(RunRecorder& recorder) {
    if (std::uncaught_exceptions() > 0) {
        recorder.jobCutByFatalError();
    } else {
        recorder.jobStopped();
    }
}

// What a send takes from its folder: all but the host's own files.
std::vector<RecordedFile> filesSent(const FolderState& folder) {
    std::vector<RecordedFile> sent;
    for (const auto& [name, state] : folder) {
        if (!isHostFileName(name)) {
            sent.push_back({name, state.size});
        }
    }
    return sent;
}

// The host's own files that the job's folder holds and its kind would take: a folder sent whole
// hands them to the line library, which leaves them out; a staged kind never copies them.
std::vector<std::string> hostFilesKeptBack(const SettingsState& settings, const ConnInfo& record) {
    const std::int16_t k = findTerminalIndex(settings, record.htId);
    const std::string kind =
        record.sendKind == sendKindApInstall ? "ALL" : terminalFileKind(settings, k);
    std::vector<std::string> kept;
    for (const auto& [name, state] : folderState(jobDirectory(settings, record, k))) {
        if (isHostFileName(name) && kindSelects(kind, name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

// The send pattern is the folder, a separator and "*.*".
std::string patternFolder(const std::string& pattern) {
    const std::size_t separator = pattern.find_last_of("/\\");
    return separator == std::string::npos ? "." : pattern.substr(0, separator + 1);
}

}  // namespace

RunRecordLine::RunRecordLine(HostLine& line, const SettingsState& settings, RunRecorder& recorder)
    : line_(line), settings_(settings), recorder_(recorder) {}

// The settings were read afresh for this run just before the line is opened.
std::int16_t RunRecordLine::hst_open(std::int16_t port, const LineParam& param) {
    recorder_.runStarted(settings_);
    return line_.hst_open(port, param);
}

std::int16_t RunRecordLine::hst_idtblclr() {
    return line_.hst_idtblclr();
}

std::int16_t RunRecordLine::hst_idtbladd(const std::string& htId) {
    return line_.hst_idtbladd(htId);
}

std::int16_t RunRecordLine::hst_polling(std::int32_t& value, std::int16_t boxCount) {
    return line_.hst_polling(value, boxCount);
}

std::int16_t RunRecordLine::hst_getcinffirst(ConnInfo& info) {
    return recordConnection(line_.hst_getcinffirst(info), info);
}

std::int16_t RunRecordLine::hst_getcinfnext(ConnInfo& info) {
    return recordConnection(line_.hst_getcinfnext(info), info);
}

// A record read inside a job is the HT coming back after an install, not a new connection.
std::int16_t RunRecordLine::recordConnection(std::int16_t result, const ConnInfo& info) {
    if ((result == 0 || result == hstLastRecord) && !recorder_.jobOpen()) {
        recorder_.htConnected(info);
    }
    return result;
}

std::int16_t RunRecordLine::hst_filerecv(const std::string& directory, ConnInfo& info) {
    const FolderState before = folderState(directory);
    const std::int16_t result = line_.hst_filerecv(directory, info);
    recorder_.jobFiles(filesArrived(before, folderState(directory)));
    return result;
}

// The staged copies are gone after the send, so the files are taken before it.
std::int16_t RunRecordLine::hst_filesend(const std::string& pattern, ConnInfo& info) {
    recorder_.jobFiles(filesSent(folderState(patternFolder(pattern))));
    recorder_.jobKeptBack(hostFilesKeptBack(settings_, info));
    return line_.hst_filesend(pattern, info);
}

std::int16_t RunRecordLine::hst_geterrinf() {
    return line_.hst_geterrinf();
}

std::string RunRecordLine::hst_getcomfname() {
    return line_.hst_getcomfname();
}

std::int16_t RunRecordLine::hst_stopreq() {
    return line_.hst_stopreq();
}

// Mode 1 ends the polling cycle: a job still open then was stopped. Mode 0 releases an HT that
// asked for the end after an install, inside its job.
std::int16_t RunRecordLine::hst_disconnect(std::int16_t mode, const ConnInfo& info) {
    if (mode == 1) {
        endOpenJob(recorder_);
    }
    return line_.hst_disconnect(mode, info);
}

std::int16_t RunRecordLine::hst_close() {
    endOpenJob(recorder_);
    return line_.hst_close();
}

}  // namespace vdhost
