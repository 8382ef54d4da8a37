#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vdhost {

// The line speed by its code in the settings: 1200 to 19200 bits per second.
enum class LineSpeed : std::int16_t {
    bps1200 = 0,
    bps2400 = 1,
    bps4800 = 2,
    bps9600 = 3,
    bps19200 = 4
};
enum class DataBits : std::int16_t { seven = 7, eight = 8 };
enum class Parity : std::int16_t { none = 0, odd = 1, even = 2 };
enum class StopBits : std::int16_t { one = 1, two = 2 };

// The transmitting file kinds by their index in the file settings dialog's list.
enum class FileKind : std::int16_t { lod = 0, otr = 1, all = 2 };

// Three values the line library takes as they are; the host only keeps them in their ranges.
struct LineValues {
    std::int32_t a = 0;  // 30-300
    std::int32_t b = 0;  // 500-10000
    std::int32_t c = 0;  // 0-99

    friend bool operator==(const LineValues&, const LineValues&) = default;
};

// The host's settings as the program uses them. HOSTPC.INI holds them as fixed-width text, which
// only its reading and writing see. What the file gave is in its range, repaired where it was not;
// a dialog hands back the entries its lists offer, which the run's reading of the file checks
// again.
struct HostSettings {
    std::int16_t boxCount = 0;  // I/O boxes on the line, 1-16
    std::int16_t comPort = 0;   // 0 = COM0, 1 = COM1
    LineSpeed speed = LineSpeed::bps9600;
    DataBits dataBits = DataBits::eight;
    Parity parity = Parity::none;
    StopBits stopBits = StopBits::one;
    LineValues line;
    std::filesystem::path applicationDir;  // what an application install sends
    std::filesystem::path receiveDir;      // where received files go
    std::filesystem::path transmitDir;     // what a file transmission sends
    FileKind fileKind = FileKind::all;
    bool appendMode = false;  // received files are appended to existing ones of their name
    std::string htIdFile;     // the HT ID file's name, relative to the working directory

    friend bool operator==(const HostSettings&, const HostSettings&) = default;
};

// "LOD", "OTR" or "ALL".
std::string_view fileKindCode(FileKind kind);

// The kind whose code the text is, in any letter case; none for any other text.
std::optional<FileKind> fileKindOf(std::string_view code);

// The speed in bits per second.
std::int32_t bitsPerSecond(LineSpeed speed);

}  // namespace vdhost
