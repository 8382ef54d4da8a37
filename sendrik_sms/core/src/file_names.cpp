#include "sendrik/file_names.h"

#include <algorithm>

namespace sendrik {

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += kPathSeparator;
    path.append(name);
    return path;
}

std::string NativeSeparators(std::string_view pathSetting) {
    std::string path(pathSetting);
    std::ranges::replace(path, '\\', kPathSeparator);
    return path;
}

}  // namespace sendrik
