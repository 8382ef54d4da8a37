#include "vdhost/file_error_numbers.h"

#include <array>
#include <cerrno>
#include <utility>

namespace vdhost {
namespace {

// Compared through std::errc so that the same table serves POSIX errno values and Windows'
// system errors alike.
const std::array<std::pair<std::errc, int>, 19> errorTable = {{
    {std::errc::no_such_file_or_directory, fileNotFound},
    {std::errc::not_a_directory, pathNotFound},
    {std::errc::file_exists, fileAlreadyExists},
    {std::errc::is_a_directory, pathFileAccessError},
    {std::errc::too_many_symbolic_link_levels, pathFileAccessError},
    {std::errc::filename_too_long, badFileNameOrNumber},
    {std::errc::invalid_argument, badFileNameOrNumber},
    {std::errc::illegal_byte_sequence, badFileNameOrNumber},
    {std::errc::bad_file_descriptor, badFileNameOrNumber},
    {std::errc::permission_denied, permissionDenied},
    {std::errc::operation_not_permitted, permissionDenied},
    {std::errc::read_only_file_system, permissionDenied},
    {std::errc::no_space_on_device, diskFull},
    // A file that may grow no further (a size limit) is as short of room as a full disk.
    {std::errc::file_too_large, diskFull},
    {std::errc::too_many_files_open, tooManyFiles},
    {std::errc::too_many_files_open_in_system, tooManyFiles},
    {std::errc::io_error, deviceIoError},
    {std::errc::no_such_device, deviceUnavailable},
    {std::errc::no_such_device_or_address, deviceUnavailable},
}};

// errno values that std::errc does not name.
[[maybe_unused]] bool isErrnoValue(std::error_code error, int value) {
    return error.value() == value && (error.category() == std::generic_category() ||
                                      error.category() == std::system_category());
}

// On POSIX a missing folder and a missing file both give ENOENT; the folder tells them apart.
bool folderExists(const std::filesystem::path& target) {
    std::error_code ignored;
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, ignored);
}

}  // namespace

int fileErrorNumber(std::error_code error) {
    for (const auto& [condition, number] : errorTable) {
        if (error == condition) {
            return number;
        }
    }
#if defined(EDQUOT)
    // A user over quota cannot write any more than on a full disk.
    if (isErrnoValue(error, EDQUOT)) {
        return diskFull;
    }
#endif
#if defined(ENOMEDIUM)
    // Linux' "no medium found" is the removable drive without its disk.
    if (isErrnoValue(error, ENOMEDIUM)) {
        return diskNotReady;
    }
#endif
    return unmappedFileError;
}

int fileErrorNumber(std::error_code error, const std::filesystem::path& target) {
    if (error == std::errc::no_such_file_or_directory && !folderExists(target)) {
        return pathNotFound;
    }
    return fileErrorNumber(error);
}

}  // namespace vdhost
