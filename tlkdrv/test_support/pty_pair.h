#pragma once

#include <string>

namespace tlkdrv {

// A pseudo-terminal pair in raw mode: `controller` is the emulator's end; `device` is the path a
// host opens like a serial port. Both descriptors close with the pair.
class PtyPair {
  public:
    PtyPair();  // throws std::runtime_error when no pseudo-terminal is free
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int controller() const { return controller_; }
    int peer() const { return peer_; }
    const std::string& device() const { return device_; }

  private:
    int controller_ = -1;
    // Kept open so the controller never sees a hang-up while the host has the line closed.
    int peer_ = -1;
    std::string device_;
};

}  // namespace tlkdrv
