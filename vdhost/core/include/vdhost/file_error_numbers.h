#pragma once

#include <filesystem>
#include <system_error>

namespace vdhost {

// The host's file error numbers (text 900 + number in the table).
enum FileErrorNumber : int {
    badFileNameOrNumber = 52,
    fileNotFound = 53,
    badFileMode = 54,
    fileAlreadyOpen = 55,
    deviceIoError = 57,
    fileAlreadyExists = 58,
    diskFull = 61,
    tooManyFiles = 67,
    deviceUnavailable = 68,
    permissionDenied = 70,
    diskNotReady = 71,
    pathFileAccessError = 75,
    pathNotFound = 76,
    // Any error the operating system reports that has no number of its own; its box says
    // "ERROR!!!".
    unmappedFileError = 51,
};

// Maps an operating-system error onto the host's file error numbers (see docs/vdhost.md for the
// table). A missing name maps to fileNotFound; routines that create something report a missing
// directory as pathNotFound themselves.
int fileErrorNumber(std::error_code error);

// As fileErrorNumber, for an operation on target: where the name is missing because its folder is,
// the path is missing (pathNotFound), not the file.
int fileErrorNumber(std::error_code error, const std::filesystem::path& target);

}  // namespace vdhost
