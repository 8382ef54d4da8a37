#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tlkdrv {

// A file being received: written under a hidden temporary name in the target directory and
// renamed to its real name only when complete, so an interrupted transfer never leaves a
// truncated file under the real name. Destroyed uncommitted, it removes the temporary file.
class ReceivedFile {
  public:
    ReceivedFile(const std::filesystem::path& directory, const std::string& name);
    ~ReceivedFile();
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(std::span<const std::uint8_t> bytes);
    // Flushes, closes and renames over the real name; false when any step failed.
    bool commit();

  private:
    std::filesystem::path target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace tlkdrv
