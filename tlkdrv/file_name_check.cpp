#include "file_name_check.h"

#include <algorithm>
#include <array>
#include <cctype>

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

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool isProtectedFileName(std::string_view name) {
    static constexpr std::array<std::string_view, 2> hostFiles{"HOSTPC.INI", "HOSTPCID.INF"};
    return name.starts_with('.') ||
           std::any_of(hostFiles.begin(), hostFiles.end(),
                       [name](std::string_view kept) { return equalsIgnoringCase(name, kept); });
}

}  // namespace tlkdrv
