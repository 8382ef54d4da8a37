#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vdhost {

// One append: the received file src goes onto the end of dest, which was oldLength bytes long
// before (none: dest did not exist).
struct AppendRecord {
    std::filesystem::path src;
    std::filesystem::path dest;
    std::optional<std::uintmax_t> oldLength;

    friend bool operator==(const AppendRecord&, const AppendRecord&) = default;
};

// The record of the append under way, kept on disk in the temporary folder as a hidden file (no
// listing of received files shows it). Written and flushed before the append starts and removed
// once the append is complete and its source deleted, so after a crash or a power cut the record
// says whether an append was cut off and where to cut its destination back to.
class AppendJournal {
  public:
    explicit AppendJournal(const std::filesystem::path& folder);

    // Writes the record and flushes it to disk before the append may start.
    std::error_code begin(const AppendRecord& record);
    // The append is complete and its source removed: the record goes.
    std::error_code finish();
    // The record a killed program left; none when there is none (or it cannot be read whole).
    std::optional<AppendRecord> unfinished() const;

  private:
    std::filesystem::path file_;
    std::filesystem::path fresh_;
};

// What an HT announces for its job: the files and bytes it is about to send.
struct JobCounts {
    std::int64_t files = 0;
    std::int64_t bytes = 0;

    friend bool operator==(const JobCounts&, const JobCounts&) = default;
};

// The reception whose files wait in the temporary folder: the receive folder they are for, the
// HT's job they came with, and whether every file of the job had arrived.
struct StagedReception {
    std::filesystem::path folder;
    std::string job;  // the HT's ID and job number; empty for a job without a number
    bool complete = false;
    // The job's counts as its first try announced them: a try after a cut announces only the
    // files the HT was not told had arrived. None in a record written without them.
    std::optional<JobCounts> whole;

    friend bool operator==(const StagedReception&, const StagedReception&) = default;
};

// The record of the staged reception, kept in the temporary folder as a hidden file. Written before
// a reception in append mode and again once it is complete, so that files a killed or failed run
// left behind go onto the files of their own folder, once, whichever HT comes next.
class ReceptionRecord {
  public:
    explicit ReceptionRecord(const std::filesystem::path& folder);

    // Writes the record and flushes it to disk.
    std::error_code set(const StagedReception& reception);
    // The reception last set; none when there is none (or it cannot be read whole).
    std::optional<StagedReception> get() const;
    // No received file waits any more.
    void clear();

  private:
    std::filesystem::path file_;
    std::filesystem::path fresh_;
};

// Flushes what was written to file through to the disk; false on failure (errno says why).
bool flushToDisk(std::FILE* file);

}  // namespace vdhost
