#include "vdhost/env_setting.h"

#include "vdhost/text_table.h"

namespace vdhost {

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
