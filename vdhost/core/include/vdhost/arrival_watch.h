#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "vdhost/job_files.h"

namespace vdhost {

// What a reception straight into a folder brought there. The line library names no file it
// received, so the job notes the folder's plain files before it hands the folder over, and
// afterwards takes those new or changed since. A folder that cannot be listed counts as empty:
// the job's own file handling has its boxes for that.
class ArrivalWatch {
  public:
    explicit ArrivalWatch(std::filesystem::path folder);

    // The files new or changed since the watch began, in name order.
    std::vector<MovedFile> arrived() const;

  private:
    struct FileState {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        bool operator==(const FileState&) const = default;
    };
    using FolderState = std::map<std::string, FileState>;

    static FolderState stateOf(const std::filesystem::path& folder);

    std::filesystem::path folder_;
    FolderState before_;
};

}  // namespace vdhost
