/*
 * Runs a serial line through termios, poll and the driver's error counters. open locks the device
 * and saves its settings before configure switches it to raw mode with the wanted framing; the
 * destructor puts the saved settings back. read gives the number of bytes, 0 when there is nothing
 * yet, and -1 when the line has failed. takeLineErrors reports what the counters gained since
 * configure or its own last successful reading.
 */
#include "serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stop_wake.h"
#include "tlkdrv.h"
#include "write_all.h"

namespace tlkdrv {
namespace {

// 9600 has no case of its own; the default covers it.
speed_t speedConstant(int bitsPerSecond) {
    switch (bitsPerSecond) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        default:
            return B9600;
    }
}

void applyFraming(termios& tio, const LineSettings& settings) {
    // The framing bits are only OR-ed in below, so whatever the device had before must be cleared
    // first.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= (settings.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    if (settings.parity != Parity::None) {
        tio.c_cflag |= PARENB;
        // PARENB brings in the parity bit; INPCK makes the driver check it on input.
        tio.c_iflag |= INPCK;
    }
    if (settings.parity == Parity::Odd) {
        tio.c_cflag |= PARODD;
    }
    if (settings.stopBits == 2) {
        tio.c_cflag |= CSTOPB;
    }
    cfsetispeed(&tio, speedConstant(settings.bitsPerSecond));
    cfsetospeed(&tio, speedConstant(settings.bitsPerSecond));
}

}  // namespace

SerialPort::SerialPort(int fd) : fd_(fd) {}

SerialPort::~SerialPort() {
    // Only take fills found_, so an adopted descriptor is closed without a restore. TCSADRAIN lets
    // pending output leave under the framing it was written for.
    if (taken_) {
        tcsetattr(fd_, TCSADRAIN, &found_);
        ioctl(fd_, TIOCNXCL);
    }
    ::close(fd_);
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path, const LineSettings& settings,
                                             std::string& error) {
    // O_NONBLOCK keeps open from waiting for a carrier signal, and O_NOCTTY keeps the line from
    // becoming the program's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<SerialPort> port(new SerialPort(fd));
    // take must come first: it saves the settings that configure overwrites. If configure then
    // fails, destroying port restores them and closes the descriptor.
    if (!port->take(path, error) || !port->configure(settings, error)) {
        return nullptr;
    }
    return port;
}

bool SerialPort::take(const std::string& path, std::string& error) {
    // LOCK_NB reports a port in use at once instead of waiting for it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = path + ": " +
                (errno == EWOULDBLOCK ? std::string("in use by another program")
                                      : std::string(std::strerror(errno)));
        return false;
    }
    if (tcgetattr(fd_, &found_) != 0) {
        error = path + ": not a terminal: " + std::strerror(errno);
        return false;
    }
    // Refused by a device that cannot be made exclusive; the lock above still holds.
    ioctl(fd_, TIOCEXCL);
    taken_ = true;
    return true;
}

// Takes over fd, which is closed even when configure fails. take is skipped, so nothing is locked
// or restored.
std::unique_ptr<SerialPort> SerialPort::adopt(int fd, const LineSettings& settings,
                                              std::string& error) {
    std::unique_ptr<SerialPort> port(new SerialPort(fd));
    if (!port->configure(settings, error)) {
        return nullptr;
    }
    return port;
}

bool SerialPort::configure(const LineSettings& settings, std::string& error) {
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) {
        error = std::string("not a terminal: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    // With both at 0 a read returns at once with what is there, so poll alone does the waiting and
    // keeps the time-out.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    termios raw = tio;
    applyFraming(tio, settings);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0 && tcsetattr(fd_, TCSANOW, &raw) != 0) {
        // A pseudo-terminal may refuse the framing (EINVAL); raw mode alone is what it needs.
        error = std::string("cannot set the line: ") + std::strerror(errno);
        return false;
    }
    // Non-blocking mode was needed only for opening; without it a write waits for room in the
    // output queue.
    int flags = fcntl(fd_, F_GETFL);
    fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    // Bytes that came in before the new framing was set would be read as garbage.
    tcflush(fd_, TCIOFLUSH);
    countsErrors_ = ioctl(fd_, TIOCGICOUNT, &counters_) == 0;
    return true;
}

bool SerialPort::write(std::span<const std::uint8_t> bytes) {
    return writeAll(fd_, bytes);
}

long SerialPort::read(std::span<std::uint8_t> buffer, int timeoutMs) {
    // Without a wake descriptor poll gets only the first entry, and the second keeps its revents
    // of 0.
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    pollfd& in = watched[0];
    int ready = ::poll(watched, wake_ >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
        // A signal: the caller looks at its stop request and waits on for what is left.
        return errno == EINTR ? 0 : -1;
    }
    // A wake left unread would end every later poll at once. The wake itself yields no bytes:
    // unless the line has something too, read returns 0.
    if (watched[1].revents & POLLIN) {
        StopWake::drain(wake_);
    }
    if (in.revents == 0) {
        return 0;
    }
    ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n < 0) {
        return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
    }
    if (n == 0) {
        // poll said readable yet nothing came: the other side of a pseudo-terminal has closed
        // (POLLHUP), or the device is gone.
        return (in.revents & (POLLHUP | POLLERR)) ? -1 : 0;
    }
    return n;
}

std::uint16_t SerialPort::takeLineErrors() {
    serial_icounter_struct now{};
    if (!countsErrors_ || ioctl(fd_, TIOCGICOUNT, &now) != 0) {
        return 0;
    }
    std::uint16_t bits = 0;
    // The counters only run on, so any difference means new errors: parity going from 3 to 5 sets
    // the bit once, and the next call compares with 5.
    if (now.parity != counters_.parity) bits |= HST_ERR_PARITY;
    if (now.overrun != counters_.overrun || now.buf_overrun != counters_.buf_overrun) {
        bits |= HST_ERR_OVERRUN;
    }
    if (now.frame != counters_.frame) bits |= HST_ERR_FRAMING;
    counters_ = now;
    return bits;
}

}  // namespace tlkdrv
