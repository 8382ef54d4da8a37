#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vdhost/append_journal.h"
#include "vdhost/host_line.h"

namespace vdhost {

class GuardedFiles;

enum class AppendResult { done, failed, fatal };

// A file a job moved, by its name and size in bytes.
struct MovedFile {
    std::string name;
    std::uintmax_t size = 0;
    friend bool operator==(const MovedFile&, const MovedFile&) = default;
};

// What a transmission tells the HT it is about to get, and what it hands the line library.
struct FileTally {
    std::int16_t fileCount = 0;   // capped at 32767
    std::int32_t totalBytes = 0;  // capped at 2147483647
    // Every file sent, the map files of an install among them, in name order.
    std::vector<MovedFile> handedOver;
};

// The HT's job at a reception: its ID and number (empty for a job without a number), what it
// announces now, and whether it says every file of the job was moved already.
struct ReceptionJob {
    std::string job;
    JobCounts announced;
    bool delivered = false;
};

// The file work of the jobs: selecting, staging, counting and appending files. Every failure goes
// through the guarded file handling (Retry, give up, or the end of the program); a step the user
// gives up is answered as a failure so the job fails instead of sending or losing the wrong files.
class JobFiles {
  public:
    JobFiles(GuardedFiles& files, std::string tempDir);

    // Transmissions stage their files in a folder of their own under tempDir, so a staged copy
    // never overwrites, sends or deletes a received file that waits in tempDir to be appended.
    std::string stagingDir() const;
    // Where a received file that can never be appended is set aside: a folder of its own under
    // tempDir, so it waits neither for an append nor among the staged copies.
    std::string quarantineDir() const;

    // The folder to send from: d itself for kind "ALL" (any case) and for an application install;
    // else the staging folder, emptied and then filled with copies of the files of d that the kind
    // selects, under their upper-cased names. None when a copy was given up, or when two of the
    // files differ only in letter case (a box names them; nothing is copied).
    std::optional<std::string> stageFiles(const ConnInfo& record, const std::string& d,
                                          std::string_view kind);
    // Removes every staged copy; nothing for kind "ALL" or an application install.
    void removeStagedFiles(const ConnInfo& record, std::string_view kind);
    // The plain files of s but the host's own; an application install announces no ".MAP" file
    // (any case), though it sends them. None when a size query was given up.
    std::optional<FileTally> countFiles(const ConnInfo& record, const std::string& s);
    // Appends every file of src (hidden names left out) to the file of the same upper-cased name
    // in dest (an existing one found whatever its letter case, else created), 512 bytes at a time,
    // and deletes it from src. Each append is recorded in src before it starts (AppendJournal),
    // so a crash cannot leave it half done or make it happen twice. A file whose append fails
    // leaves dest as it was and stays in src for the next reception. A file whose destination is a
    // folder (or anything but a plain file) is set aside in quarantineDir, with a box that names
    // its new place, and the others go on. failed when some file could not be appended; fatal
    // (the rest left alone) when the error's box ends the program. Each file appended whole is
    // added to appended, under its name in src, when given.
    AppendResult appendReceivedFiles(const std::string& dest, const std::string& src,
                                     std::vector<MovedFile>* appended = nullptr);
    // Settles the append a killed program left in the temporary folder: cuts its destination
    // back to the length it had and appends the file again, once. done when there was none.
    AppendResult completeUnfinishedAppend();
    // Settles what an earlier run left in the temporary folder: the append cut off, then the
    // received files not yet appended, onto the files of the receive folder recorded for them (or
    // of fallback when none was recorded; without either they wait). The files of a reception cut
    // short wait for their HT instead, which sends again what it was not told had arrived (a file
    // sent again replaces its staged copy): at the start of a run (no fallback), and before the
    // reception of that same job into the same folder (see isTheStagedJob). failed, and the files
    // wait, when their folder cannot be written into.
    AppendResult settleLeftFiles(const std::optional<std::string>& fallback,
                                 const ReceptionJob& job);
    // Records the reception of job into d whose files arrive in the temporary folder: before it
    // starts, and again once it is complete. The same job sent again keeps the counts its first
    // try announced.
    AppendResult recordReception(const std::string& d, const ReceptionJob& job, bool complete);
    // False when d is read-only or refuses this program its files: appending there would end the
    // program after the HT's files were taken.
    bool canWriteInto(const std::string& d) const;

    // The plain file names of directory d, in name order.
    std::vector<std::string> listFiles(std::string d);

  private:
    bool holdsReceivedFiles();
    std::optional<std::vector<std::string>> selectForStaging(const std::string& d,
                                                             std::string_view kind);
    bool isTheStagedJob(const StagedReception& staged, const ReceptionJob& job);
    bool copyFile(const std::string& from, const std::string& to);
    bool removeFile(const std::string& path);
    AppendResult appendFile(const std::string& destFile, const std::string& srcFile);
    void setAside(const std::filesystem::path& src);
    AppendResult appendJournaled(const std::filesystem::path& src,
                                 const std::filesystem::path& dest);

    GuardedFiles& files_;
    std::string tempDir_;
};

// True when the kind, upper-cased, takes the file: "LOD" the names ending ".LOD" (any case), "OTR"
// all others, "ALL" every file; no other kind takes any.
bool kindSelects(std::string_view kind, std::string_view name);

}  // namespace vdhost
