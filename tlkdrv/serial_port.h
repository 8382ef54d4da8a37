#pragma once

#include <linux/serial.h>
#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "line_settings.h"
#include "transport.h"

namespace tlkdrv {

// A serial device in raw mode. The framing goes to the port through termios; a pseudo-terminal,
// which has no speed, parity or data bits (the kernel keeps 8 bits without parity) and may refuse
// some of them, is opened in raw mode all the same. Reads wait with poll.
class SerialPort : public Transport {
  public:
    // nullptr when the device cannot be opened, is no terminal or is taken by another program
    // (`error` then says why). The line is taken as serial tools take it: an exclusive flock on
    // the device, which every program that locks so respects, and TIOCEXCL, which keeps others
    // from opening it at all. The device gets back the settings it had when the port closes.
    static std::unique_ptr<SerialPort> open(const std::string& path, const LineSettings& settings,
                                            std::string& error);
    // Takes a terminal descriptor already open (one side of a pseudo-terminal pair).
    static std::unique_ptr<SerialPort> adopt(int fd, const LineSettings& settings,
                                             std::string& error);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool write(std::span<const std::uint8_t> bytes) override;
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override;
    std::uint16_t takeLineErrors() override;
    // A descriptor watched beside the line (a StopPipe's read end): when it becomes readable,
    // a read under way drains it and returns 0 at once, so the caller sees its stop request.
    void watchWake(int fd) { wakeFd_ = fd; }

  private:
    explicit SerialPort(int fd);
    bool take(const std::string& path, std::string& error);
    bool configure(const LineSettings& settings, std::string& error);

    int fd_;
    bool taken_ = false;  // opened here: locked, exclusive, and its settings to give back
    termios found_{};
    int wakeFd_ = -1;
    bool countsErrors_ = false;
    serial_icounter_struct counters_{};
};

}  // namespace tlkdrv
