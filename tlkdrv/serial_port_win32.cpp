#include <windows.h>

#include <string>

#include "serial_port.h"
#include "tlkdrv.h"

namespace tlkdrv {
namespace {

// Once bytes have come, a read ends after this gap without more: a frame arrives in one read,
// and a block in a few, at every line speed (a byte takes 9 ms at 1200 bit/s).
constexpr DWORD kReadGapMs = 20;
// A write may take twice its bytes' time on the line and this much more before it counts as
// failed: the line is stuck (flow held off, the device gone).
constexpr DWORD kWriteMarginMs = 1000;

std::string systemError(DWORD code) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message.empty() ? "system error " + std::to_string(code) : message;
}

void applyFraming(DCB& dcb, const LineSettings& settings) {
    dcb.BaudRate = static_cast<DWORD>(settings.bitsPerSecond);
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = settings.parity == Parity::None  ? NOPARITY
                 : settings.parity == Parity::Odd ? ODDPARITY
                                                  : EVENPARITY;
    dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = settings.parity != Parity::None;
    // No flow control and no byte replaced or dropped: the protocols see the line as it is.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
}

}  // namespace

SerialPort::SerialPort(HANDLE handle, HANDLE done) : handle_(handle), done_(done) {}

SerialPort::~SerialPort() {
    if (foundKept_) {
        SetCommState(handle_, &found_);
    }
    CloseHandle(handle_);
    CloseHandle(done_);
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path, const LineSettings& settings,
                                             std::string& error) {
    // A port named as in the control panel ("COM3") is opened by its device name, the only form
    // that reaches COM10 and above.
    const std::string device = path.starts_with("\\\\") ? path : "\\\\.\\" + path;
    // No sharing: while the port is open here, every other open of it fails.
    HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = path + ": " +
                (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION
                     ? std::string("in use by another program")
                     : systemError(code));
        return nullptr;
    }
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (done == nullptr) {
        error = path + ": " + systemError(GetLastError());
        CloseHandle(handle);
        return nullptr;
    }
    std::unique_ptr<SerialPort> port(new SerialPort(handle, done));
    if (!port->configure(settings, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return port;
}

bool SerialPort::configure(const LineSettings& settings, std::string& error) {
    found_.DCBlength = sizeof found_;
    if (!GetCommState(handle_, &found_)) {
        error = "not a serial line: " + systemError(GetLastError());
        return false;
    }
    foundKept_ = true;
    DCB dcb = found_;
    applyFraming(dcb, settings);
    if (!SetCommState(handle_, &dcb)) {
        error = "cannot set the line: " + systemError(GetLastError());
        return false;
    }
    const DWORD byteMs = static_cast<DWORD>(
        (settings.bitsPerByte() * 1000 + settings.bitsPerSecond - 1) / settings.bitsPerSecond);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutMultiplier = 2 * byteMs;
    timeouts.WriteTotalTimeoutConstant = kWriteMarginMs;
    if (!SetCommTimeouts(handle_, &timeouts)) {
        error = "cannot set the time-outs: " + systemError(GetLastError());
        return false;
    }
    readTimeoutMs_ = 0;
    PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    DWORD errors = 0;
    ClearCommError(handle_, &errors, nullptr);
    return true;
}

// A time-out of 0 takes what has come and returns at once; a longer one waits for the first
// byte up to its end and then for the gap. The port keeps the last setting, so a run of reads
// with the same time-out sets it once.
bool SerialPort::setTimeouts(int readTimeoutMs) {
    if (readTimeoutMs == readTimeoutMs_) {
        return true;
    }
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(handle_, &timeouts)) {
        return false;
    }
    timeouts.ReadIntervalTimeout = readTimeoutMs > 0 ? kReadGapMs : MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = readTimeoutMs > 0 ? static_cast<DWORD>(readTimeoutMs) : 0;
    if (!SetCommTimeouts(handle_, &timeouts)) {
        return false;
    }
    readTimeoutMs_ = readTimeoutMs;
    return true;
}

SerialPort::Outcome SerialPort::finish(OVERLAPPED& call, DWORD& transferred, bool endsOnWake) {
    if (GetLastError() != ERROR_IO_PENDING) {
        return Outcome::failed;
    }
    HANDLE waited[2] = {done_, wake_};
    const DWORD count = endsOnWake && wake_ != StopWake::kNone ? 2 : 1;
    if (WaitForMultipleObjects(count, waited, FALSE, INFINITE) != WAIT_OBJECT_0) {
        // The stop wake: the call under way ends now, keeping what it moved.
        CancelIoEx(handle_, &call);
        GetOverlappedResult(handle_, &call, &transferred, TRUE);
        return Outcome::stopped;
    }
    if (GetOverlappedResult(handle_, &call, &transferred, FALSE)) {
        return Outcome::done;
    }
    // A call that ran into its time-out ends with STATUS_TIMEOUT, a success that Windows reports
    // as such and wine as ERROR_TIMEOUT; either way it moved `transferred` bytes and the line is
    // fine.
    return GetLastError() == ERROR_TIMEOUT ? Outcome::done : Outcome::failed;
}

bool SerialPort::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED call{};
        call.hEvent = done_;
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(bytes.size() - done);
        // A write is not ended by the stop wake, as on POSIX: the bytes of a frame or block go
        // out whole (its time-out bounds it), and the wait for the answer ends at once.
        if (!WriteFile(handle_, bytes.data() + done, chunk, &written, &call) &&
            finish(call, written, false) != Outcome::done) {
            return false;
        }
        // A write that timed out moved none of its bytes: the line is stuck.
        if (written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

long SerialPort::read(std::span<std::uint8_t> buffer, int timeoutMs) {
    if (!setTimeouts(timeoutMs)) {
        return -1;
    }
    OVERLAPPED call{};
    call.hEvent = done_;
    DWORD got = 0;
    if (ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &call)) {
        return static_cast<long>(got);
    }
    switch (finish(call, got, true)) {
        case Outcome::done:
        case Outcome::stopped:
            return static_cast<long>(got);
        case Outcome::failed:
            break;
    }
    return -1;
}

// Windows reports the line's errors as flags that ClearCommError takes back, not as counters.
std::uint16_t SerialPort::takeLineErrors() {
    DWORD errors = 0;
    if (!ClearCommError(handle_, &errors, nullptr)) {
        return 0;
    }
    std::uint16_t bits = 0;
    if (errors & CE_RXPARITY) bits |= HST_ERR_PARITY;
    if (errors & (CE_OVERRUN | CE_RXOVER)) bits |= HST_ERR_OVERRUN;
    if (errors & CE_FRAME) bits |= HST_ERR_FRAMING;
    return bits;
}

}  // namespace tlkdrv
