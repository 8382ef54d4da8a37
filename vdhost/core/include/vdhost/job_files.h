#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vdhost/host_line.h"

namespace vdhost {

class GuardedFiles;

// What a transmission tells the HT it is about to get.
struct FileTally {
    std::int16_t fileCount = 0;   // capped at 32767
    std::int32_t totalBytes = 0;  // capped at 2147483647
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

    // The folder to send from: d itself for kind "ALL" (any case) and for an application install;
    // else the staging folder, emptied and then filled with copies of the files of d that the kind
    // selects, under their upper-cased names. None when a copy was given up.
    std::optional<std::string> stageFiles(const ConnInfo& record, const std::string& d,
                                          std::string_view kind);
    // Removes every staged copy; nothing for kind "ALL" or an application install.
    void removeStagedFiles(const ConnInfo& record, std::string_view kind);
    // The plain files of s; an application install leaves out the ".MAP" files (any case). None
    // when a size query was given up.
    std::optional<FileTally> countFiles(const ConnInfo& record, const std::string& s);
    // Appends every file of src to the file of the same upper-cased name in dest (an existing one
    // found whatever its letter case, else created), 512 bytes at a time, and deletes it from src.
    // A file whose append fails leaves dest as it was and stays in src for the next reception.
    // False when some file could not be appended.
    bool appendReceivedFiles(const std::string& dest, const std::string& src);

    // The plain file names of directory d, in name order.
    std::vector<std::string> listFiles(std::string d);

  private:
    bool copyFile(const std::string& from, const std::string& to);
    bool removeFile(const std::string& path);
    bool appendFile(const std::string& destFile, const std::string& srcFile);

    GuardedFiles& files_;
    std::string tempDir_;
};

// True when the kind, upper-cased, takes the file: "LOD" the names ending ".LOD" (any case), "OTR"
// all others, "ALL" every file; no other kind takes any.
bool kindSelects(std::string_view kind, std::string_view name);

}  // namespace vdhost
