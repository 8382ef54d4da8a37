#include "vdhost/env_setting.h"

#include <algorithm>

#include "app_support/ascii_case.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr std::array<std::string_view, 3> fileKindCodes = {"LOD", "OTR", "ALL"};

}  // namespace

std::string fileKindCode(std::int16_t index) {
    if (index < 0 || index >= static_cast<std::int16_t>(fileKindCodes.size())) {
        return {};
    }
    return std::string(fileKindCodes[index]);
}

std::int16_t fileKindIndex(std::string_view code) {
    const std::string upper = app_support::asciiUpperCased(code);
    const auto found = std::find(fileKindCodes.begin(), fileKindCodes.end(), upper);
    return found == fileKindCodes.end() ? -1
                                        : static_cast<std::int16_t>(found - fileKindCodes.begin());
}

EnvSetting defaultEnvSetting(const std::string& workDir) {
    return EnvSetting{
        .iniName = envFileSignature,
        .boxNum = "16",
        .comPort = "00",
        .comSpeed = "03",
        .dataLength = "08",
        .parity = "00",
        .stopBit = "01",
        .linePrmA = "0050",
        .linePrmB = "03000",
        .linePrmC = "03",
        .dir = {workDir, workDir, workDir},
        .fileKind = "ALL",
        .htIdFile = std::string(defaultHtIdFileName),
        .appendMode = "",
    };
}

}  // namespace vdhost
