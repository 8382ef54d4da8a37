#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tlkdrv {

// The few file system calls of the library that differ between POSIX and Windows, each with one
// meaning on both.

// A file created under a fresh name and locked while it is open here, so that another program
// can tell it from one whose writer is gone (removeIfAbandoned). POSIX locks it with flock and
// gives it the usual umask-governed mode when it is finished; Windows opens it without sharing.
class LockedFile {
  public:
    // Creates "<stem>XXXXXX", the six characters chosen so that no file had the name before.
    explicit LockedFile(const std::filesystem::path& stem);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool isOpen() const;
    const std::filesystem::path& path() const { return path_; }
    bool write(std::span<const std::uint8_t> bytes);
    // Flushes the file to the disk and closes it; false when any step failed.
    bool finish();
    void close();

    // The six characters after the stem.
    static constexpr std::size_t kUniqueLength = 6;

  private:
    std::filesystem::path path_;
    std::intptr_t handle_;
};

// Renames from over to, replacing a file of that name at once.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the regular file at path when no LockedFile holds it any more; anything else stays.
void removeIfAbandoned(const std::filesystem::path& path);
// Writes the file anew with text and flushes it to the disk; false when any step failed.
bool writeWholeFile(const std::filesystem::path& path, const std::string& text);
// Whether the name matches the host's file mask ('*' and '?'), as the system's own listing
// matches it: case-sensitive on POSIX, where a leading dot is matched only by a dot, and
// without letter case on Windows, where both are in the ANSI code page.
bool matchesMask(const std::string& name, const std::string& mask);

}  // namespace tlkdrv
