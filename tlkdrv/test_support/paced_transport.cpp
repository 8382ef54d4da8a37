#include "paced_transport.h"

#include <algorithm>
#include <thread>

namespace tlkdrv {

bool PacedTransport::write(std::span<const std::uint8_t> bytes) {
    lineFree_ = std::max(lineFree_, std::chrono::steady_clock::now());
    while (!bytes.empty()) {
        auto chunk = bytes.first(std::min(kChunk, bytes.size()));
        // A byte is there once its last bit is: the chunk goes out when the line has carried it.
        lineFree_ += std::chrono::nanoseconds(nanosPerByte_ * static_cast<long long>(chunk.size()));
        std::this_thread::sleep_until(lineFree_);
        if (!inner_.write(chunk)) {
            return false;
        }
        bytes = bytes.subspan(chunk.size());
    }
    return true;
}

}  // namespace tlkdrv
