#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <linux/serial.h>
#include <termios.h>
#endif

#include <cstdint>
#include <memory>
#include <string>

#include "line_settings.h"
#include "stop_wake.h"
#include "transport.h"

namespace tlkdrv {

// A serial device in raw mode, one holder per line.
//
// On POSIX the framing goes to the port through termios; a pseudo-terminal, which has no speed,
// parity or data bits (the kernel keeps 8 bits without parity) and may refuse some of them, is
// opened in raw mode all the same. Reads wait with poll.
//
// On Windows the port (`\\.\COMn`) is opened without sharing, framed by its DCB and read and
// written overlapped, each wait also ending on the stop wake (the I/O under way is then
// cancelled). A read ends at the end of its time-out or after a short gap once bytes came.
class SerialPort : public Transport {
  public:
    // nullptr when the device cannot be opened, is no serial line or is taken by another program
    // (`error` then says why). On POSIX the line is taken as serial tools take it: an exclusive
    // flock on the device, which every program that locks so respects, and TIOCEXCL, which keeps
    // others from opening it at all; on Windows by opening it with no sharing. The device gets
    // back the settings it had when the port closes.
    static std::unique_ptr<SerialPort> open(const std::string& path, const LineSettings& settings,
                                            std::string& error);
#if !defined(_WIN32)
    // Takes a terminal descriptor already open (one side of a pseudo-terminal pair).
    static std::unique_ptr<SerialPort> adopt(int fd, const LineSettings& settings,
                                             std::string& error);
#endif
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool write(std::span<const std::uint8_t> bytes) override;
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override;
    std::uint16_t takeLineErrors() override;
    // Watched beside the line: when the stop wake fires, a wait under way takes the wake and
    // returns 0 at once, so the caller sees its stop request.
    void watchWake(StopWake::Waitable wake) {
        wake_ = wake;
    }

  private:
    StopWake::Waitable wake_ = StopWake::kNone;
#if defined(_WIN32)
    SerialPort(HANDLE handle, HANDLE done);
    bool configure(const LineSettings& settings, std::string& error);
    bool setTimeouts(int readTimeoutMs);
    enum class Outcome{done, stopped, failed};
    // Waits for the overlapped call just started (pending); with endsOnWake the stop wake ends
    // it too.
    Outcome finish(OVERLAPPED& call, DWORD& transferred, bool endsOnWake);

    HANDLE handle_;
    HANDLE done_;             // the overlapped calls' event
    int readTimeoutMs_ = -1;  // the total read time-out the port holds now
    DCB found_{};             // the settings the port had, given back on close
    bool foundKept_ = false;
#else
    explicit SerialPort(int fd);
    bool take(const std::string& path, std::string& error);
    bool configure(const LineSettings& settings, std::string& error);

    int fd_;
    bool taken_ = false;  // opened here: locked, exclusive, and its settings to give back
    termios found_{};
    bool countsErrors_ = false;
    serial_icounter_struct counters_{};
#endif
};

}  // namespace tlkdrv
