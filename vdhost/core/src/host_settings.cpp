#include "vdhost/host_settings.h"

#include <algorithm>
#include <array>

#include "app_support/ascii_case.h"

namespace vdhost {
namespace {

constexpr std::array<std::string_view, 3> fileKindCodes = {"LOD", "OTR", "ALL"};
constexpr std::array<std::int32_t, 5> speeds = {1200, 2400, 4800, 9600, 19200};

}  // namespace

std::string_view fileKindCode(FileKind kind) {
    return fileKindCodes[static_cast<std::size_t>(kind)];
}

std::optional<FileKind> fileKindOf(std::string_view code) {
    const std::string upper = app_support::asciiUpperCased(code);
    const auto found = std::find(fileKindCodes.begin(), fileKindCodes.end(), upper);
    if (found == fileKindCodes.end()) {
        return std::nullopt;
    }
    return static_cast<FileKind>(found - fileKindCodes.begin());
}

std::int32_t bitsPerSecond(LineSpeed speed) {
    return speeds[static_cast<std::size_t>(speed)];
}

}  // namespace vdhost
