#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ymodem_transfer.h"

namespace tlkdrv {

// The plain files a send pattern names: a directory followed by a file mask, where "*.*" (as the
// host writes it) takes every file and any other mask is matched as a shell pattern, the host's
// own files (isProtectedFileName) left out. Sorted by name. nullopt when the directory cannot be
// listed or a name could not cross the line safely.
std::optional<std::vector<OutgoingFile>> filesOfPattern(const std::string& pattern);

// The plain files of a directory that match mask ("*.*": all), sorted by name, names unchecked.
std::optional<std::vector<OutgoingFile>> listFiles(const std::filesystem::path& directory,
                                                   const std::string& mask);

std::uint64_t totalSize(const std::vector<OutgoingFile>& files);

}  // namespace tlkdrv
