#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "file_calls.h"

namespace tlkdrv {

// A file being received: written under a hidden temporary name in the target directory and
// renamed to its real name only when complete, so an interrupted transfer never leaves a
// truncated file under the real name. Destroyed uncommitted, it removes the temporary file. The
// temporary file is locked while it is written, so a later reception tells one left by a killed
// program from one another program is still writing.
class ReceivedFile {
  public:
    // With joinEarlier the temporary file starts as a copy of the file of that name, so that the
    // commit leaves both copies under it, or, until then, the earlier one alone.
    ReceivedFile(const std::filesystem::path& directory, const std::string& name,
                 bool joinEarlier = false);
    ~ReceivedFile();
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;

    bool isOpen() const { return open_; }
    bool write(std::span<const std::uint8_t> bytes);
    // Flushes, closes and renames over the real name; false when any step failed.
    bool commit();

  private:
    bool copyEarlier();

    std::filesystem::path target_;
    LockedFile temporary_;
    bool open_;
    bool committed_ = false;
};

// Removes the temporary files (".NAME.XXXXXX") that an interrupted program left in directory and
// that nobody is writing any more. Nothing else is touched.
void removeLeftTemporaries(const std::filesystem::path& directory);

}  // namespace tlkdrv
