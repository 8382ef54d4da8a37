#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <set>
#include <thread>
#include <vector>

#include "frame_payloads.h"
#include "line_frame.h"
#include "transport.h"

namespace tlkdrv::testing {

// Boxes that answer a poll at once when present; the others stay silent, and none of them answers
// a release. Keeps the addresses polled, in order, and counts the releases asked for.
class ScriptedBoxes : public Transport {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        LineFrame request;
        std::size_t used = 0;
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        if (decodeFrame(copy, request, used) != DecodeStatus::Ok) {
            return true;
        }
        if (request.command == frame::kRelease) {
            ++releases;
            return true;
        }
        polled.push_back(request.address);
        if (present.count(request.address)) {
            auto answer = withHt.count(request.address)
                              ? encodeFrame({request.address, frame::kAnnounce,
                                             encodeAnnounce(HstConnInfo{})})
                              : encodeFrame({request.address, frame::kIdle, {}});
            queue.insert(queue.end(), answer.begin(), answer.end());
        }
        return true;
    }
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        if (queue.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        std::size_t count = std::min(buffer.size(), queue.size());
        std::copy_n(queue.begin(), count, buffer.begin());
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
        return static_cast<long>(count);
    }

    std::set<std::uint8_t> present;
    std::set<std::uint8_t> withHt;  // present boxes that announce an HT
    std::vector<std::uint8_t> polled;
    int releases = 0;
    std::deque<std::uint8_t> queue;
};

}  // namespace tlkdrv::testing
