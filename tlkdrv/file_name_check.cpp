#include "file_name_check.h"

#include <algorithm>

namespace tlkdrv {

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileName || name == "." ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
    });
}

}  // namespace tlkdrv
