#pragma once

// The far end of a pseudo-terminal line for the benchmarks: the HT emulator's boxes, or a stream
// of random bytes, each written from a thread of its own until the object goes.
#include <atomic>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "io_boxes.h"
#include "pty_pair.h"
#include "serial_port.h"

namespace bench_support {

// The HTs in their boxes on the pair's controller end; paced ones write no faster than
// 19,200 bit/s, so that a transfer lasts long enough to be stopped in its middle.
class EmulatedBoxes {
  public:
    EmulatedBoxes(const tlkdrv::PtyPair& pty, std::vector<ht_emulator::HtPlan> hts, bool paced);
    ~EmulatedBoxes();
    EmulatedBoxes(const EmulatedBoxes&) = delete;
    EmulatedBoxes& operator=(const EmulatedBoxes&) = delete;

  private:
    tlkdrv::LineSettings settings_{19200, 8, tlkdrv::Parity::None, 1, 500, 3000, 3};
    std::vector<ht_emulator::HtPlan> hts_;
    std::ostringstream log_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<tlkdrv::SerialPort> port_;
    std::thread thread_;
};

// Random bytes into the line, 64 every 2 ms (about 256 kbit/s, far above any box's rate).
class LineNoise {
  public:
    explicit LineNoise(const tlkdrv::PtyPair& pty);
    ~LineNoise();
    LineNoise(const LineNoise&) = delete;
    LineNoise& operator=(const LineNoise&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace bench_support
