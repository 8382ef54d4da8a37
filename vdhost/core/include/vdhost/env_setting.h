#pragma once

#include <array>
#include <string>

#include "vdhost/fixed_text.h"

namespace vdhost {

// HOSTPC.INI as the file holds it, seen only where the file is read and written; the program
// uses HostSettings. The ten fixed fields stand in this order on line 1 of the file, each at its
// full width (33 characters in all); the numeric ones hold decimal digits as text.
struct EnvSetting {
    FixedText<10> iniName;    // signature, exactly "HOSTPC.INI"
    FixedText<2> boxNum;      // I/O boxes on the line, 1-16
    FixedText<2> comPort;     // 0 = COM0, 1 = COM1
    FixedText<2> comSpeed;    // 0-4 = 1200, 2400, 4800, 9600, 19200 bits per second
    FixedText<2> dataLength;  // data bits per character, 7 or 8
    FixedText<2> parity;      // 0 none, 1 odd, 2 even
    FixedText<2> stopBit;     // 1 or 2
    FixedText<4> linePrmA;    // handed unchanged to the line library, 30-300
    FixedText<5> linePrmB;    // handed unchanged to the line library, 500-10000
    FixedText<2> linePrmC;    // handed unchanged to the line library, 0-99
    // 0 application storage, 1 receiving data storage, 2 transmitting data storage directory.
    std::array<std::string, 3> dir;
    FixedText<3> fileKind;  // transmitting file kind code: "LOD", "OTR" or "ALL"
    std::string htIdFile;   // name of the HT ID information file, relative to the working directory
    std::string appendMode;  // "APPEND" when received files are appended to existing ones, else ""

    friend bool operator==(const EnvSetting&, const EnvSetting&) = default;
};

// The record with every default; the three directories are workDir as the system reports it.
EnvSetting defaultEnvSetting(const std::string& workDir);

}  // namespace vdhost
