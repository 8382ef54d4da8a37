/*
 * Checks the host's line parameters and turns them into working settings, fits the block wait to
 * the line speed, and names a port's device. One value out of range rejects the whole record.
 */
#include "line_settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tlkdrv.h"
#include "ymodem_block.h"

namespace tlkdrv {

std::optional<LineSettings> lineSettingsFrom(const HstLineParam& param) {
    static constexpr std::array kSpeeds{1200, 2400, 4800, 9600, 19200};
    auto within = [](std::int32_t value, std::int32_t low, std::int32_t high) {
        return value >= low && value <= high;
    };
    if (!within(param.comSpeed, 0, 4) || !within(param.dataLength, 0, 1) ||
        !within(param.parity, 0, 2) || !within(param.stopBit, 1, 2) ||
        !within(param.linePrmA, 30, 300) || !within(param.linePrmB, 500, 10000) ||
        !within(param.linePrmC, 0, 99)) {
        return std::nullopt;
    }
    LineSettings settings;
    // comSpeed is an index, not a rate: 3 gives 9600. The range check above keeps it inside the
    // array.
    settings.bitsPerSecond = kSpeeds[static_cast<std::size_t>(param.comSpeed)];
    settings.dataBits = param.dataLength == 0 ? 8 : 7;
    // Relies on the order of Parity: 0 None, 1 Odd, 2 Even.
    settings.parity = static_cast<Parity>(param.parity);
    settings.stopBits = param.stopBit;
    settings.responseTimeoutMs = param.linePrmA * 10;
    settings.blockTimeoutMs = param.linePrmB;
    settings.retries = param.linePrmC;
    return settings;
}

int LineSettings::blockWaitMs() const {
    constexpr auto kLargeBlockBytes =
        static_cast<long long>(ymodem::kLarge + ymodem::kBlockOverhead);
    // Multiplying before dividing keeps the precision: 1000 bytes of 10 bits at 9600 bit/s come to
    // 1041 ms. At 1200 bit/s the block time plus margin outgrows a 3000 ms time-out and wins
    // below.
    const auto blockMs = static_cast<int>(kLargeBlockBytes * bitsPerByte() * 1000 / bitsPerSecond);
    return std::max(blockTimeoutMs, blockMs + kBlockMarginMs);
}

std::optional<std::string> portDevicePath(int port) {
    if (port != 0 && port != 1) {
        return std::nullopt;
    }
    const char* setting = std::getenv(port == 0 ? HST_ENV_PORT0 : HST_ENV_PORT1);
    if (setting != nullptr && *setting != '\0') {
        return std::string(setting);
    }
#if defined(_WIN32)
    return std::string(port == 0 ? "COM1" : "COM2");
#else
    return std::string(port == 0 ? "/dev/ttyS0" : "/dev/ttyS1");
#endif
}

}  // namespace tlkdrv
