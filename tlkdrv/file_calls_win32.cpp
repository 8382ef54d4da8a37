/*
 * Does the file work through Win32 calls, with exclusive opening in the place of a lock. A
 * LockedFile keeps its HANDLE as an integer, with kClosed marking that nothing is open; finish()
 * and close() both return it to that state. While it is open, the exclusive open in
 * removeIfAbandoned() fails and the file stays. Both LockedFile::write() and writeWholeFile() send
 * their bytes through writeAllTo().
 */
#include <shlwapi.h>
#include <windows.h>

#include <random>

#include "app_support/narrow_path.h"
#include "file_calls.h"

namespace tlkdrv {
namespace {

HANDLE handleOf(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

std::intptr_t valueOf(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// The closed mark is INVALID_HANDLE_VALUE, which is what CreateFileW returns on failure, not null.
const std::intptr_t kClosed = valueOf(INVALID_HANDLE_VALUE);

// WriteFile reports how much it took, so the loop goes on from there until nothing is left; empty
// input succeeds without a call.
bool writeAllTo(HANDLE handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr)) {
            return false;
        }
        done += written;
    }
    return true;
}

std::string uniqueCharacters(std::mt19937& random) {
    static constexpr char kCharacters[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The bounds are inclusive and sizeof counts the NUL: 62 characters give a size of 63, so the
    // last index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
    std::string unique(LockedFile::kUniqueLength, '0');
    for (char& c : unique) {
        c = kCharacters[pick(random)];
    }
    return unique;
}

}  // namespace

// No sharing stands for the lock: while the file is open here, no other open of it succeeds.
LockedFile::LockedFile(const std::filesystem::path& stem) : handle_(kClosed) {
    std::mt19937 random(std::random_device{}() ^ GetCurrentProcessId() ^ GetTickCount());
    // Only a name already taken leads to another try, at most 100 in all. Any other error ends the
    // search at once, with the handle closed and the path empty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = stem;
        candidate += uniqueCharacters(random);
        // CREATE_NEW checks for the name and creates the file in one step, so an existing file is
        // never opened or truncated here.
        HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = valueOf(handle);
            path_ = std::move(candidate);
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            return;
        }
    }
}

LockedFile::~LockedFile() {
    close();
}

bool LockedFile::isOpen() const {
    return handle_ != kClosed;
}

void LockedFile::close() {
    if (handle_ != kClosed) {
        CloseHandle(handleOf(handle_));
        handle_ = kClosed;
    }
}

bool LockedFile::write(std::span<const std::uint8_t> bytes) {
    return isOpen() && writeAllTo(handleOf(handle_), bytes);
}

bool LockedFile::finish() {
    if (!isOpen()) {
        return false;
    }
    // Flush and close are separate statements so that a failed flush still releases the handle.
    const bool flushed = FlushFileBuffers(handleOf(handle_)) != 0;
    const bool closed = CloseHandle(handleOf(handle_)) != 0;
    handle_ = kClosed;
    return flushed && closed;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through makes the call return only after the move has reached the disk.
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Opening without sharing fails while its writer holds it; a file opened so is removed when it
// closes.
void removeIfAbandoned(const std::filesystem::path& path) {
    // Directories and reparse points, such as symbolic links, are left alone, as is a path whose
    // attributes cannot be read.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return;
    }
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, should one have
    // taken the name since the attributes were read.
    HANDLE handle = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
}

bool writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written =
        writeAllTo(handle,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) &&
        FlushFileBuffers(handle) != 0;
    // CloseHandle comes first so that it runs even after a failed write.
    return CloseHandle(handle) != 0 && written;
}

bool matchesMask(const std::string& name, const std::string& mask) {
    return PathMatchSpecW(app_support::wideFromNarrow(name).c_str(),
                          app_support::wideFromNarrow(mask).c_str()) != 0;
}

}  // namespace tlkdrv
