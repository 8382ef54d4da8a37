#pragma once

#include <cstdint>
#include <string>

namespace vdhost {

// The line parameters as the host builds them for hst_open.
struct LineParam {
    std::int32_t comSpeed = 0;
    std::int32_t dataLength = 0;  // 0: 8 data bits, 1: 7
    std::int32_t parity = 0;
    std::int32_t stopBit = 0;
    std::int32_t linePrmA = 0;
    std::int32_t linePrmB = 0;
    std::int32_t linePrmC = 0;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;

    friend bool operator==(const LineParam&, const LineParam&) = default;
};

// The host's own form of a connection record; the binding converts it to and from the library's
// 28-byte record at each call. A default-constructed record is the empty record.
struct ConnInfo {
    std::string htId;       // up to 6 characters
    std::string extraText;  // up to 2 characters
    std::int32_t extraValue = 0;
    std::int32_t fileCount = 0;
    std::int32_t totalBytes = 0;
    std::int32_t jobKind = 0;   // 0 the HT sends, 1 the host sends, 255 end of the run
    std::int32_t sendKind = 0;  // 15: application install

    friend bool operator==(const ConnInfo&, const ConnInfo&) = default;
};

// How our line library packs extraValue: the box address in the low byte, the HT's job identity
// above it. Another line library leaves its own value there, which the host only hands back.
constexpr std::int32_t extraBoxMask = 0xFF;
constexpr int extraJobNumberShift = 8;
constexpr std::int32_t extraJobNumberMask = 0xFFFF;
constexpr std::int32_t extraDeliveredBit = 0x01000000;

// The box an HT sits in.
constexpr std::int32_t boxOf(const ConnInfo& record) {
    return record.extraValue & extraBoxMask;
}

// The number the HT gave its job (kept by the HT until it hears the release); 0 for an HT that
// does not number its jobs.
constexpr std::uint16_t jobNumberOf(const ConnInfo& record) {
    return static_cast<std::uint16_t>((record.extraValue >> extraJobNumberShift) &
                                      extraJobNumberMask);
}

// The HT says every file of its job was moved: a reception then moves nothing and completes what
// the host holds of that job.
constexpr bool jobDeliveredOf(const ConnInfo& record) {
    return (record.extraValue & extraDeliveredBit) != 0;
}

// Results of the line library the host relies on.
constexpr std::int16_t hstStopped = -11;
constexpr std::int16_t hstLastRecord = -3;
constexpr std::int32_t jobKindHtSends = 0;
constexpr std::int32_t jobKindHostSends = 1;
constexpr std::int32_t jobKindEnd = 255;
constexpr std::int32_t sendKindApInstall = 15;
constexpr std::int32_t progressMessage = 1050;

// Bits of the error word of the last job (hst_geterrinf).
constexpr std::int16_t errorParity = 0x0001;
constexpr std::int16_t errorOverrun = 0x0002;
constexpr std::int16_t errorFraming = 0x0004;
constexpr std::int16_t errorBufferFull = 0x0008;
constexpr std::int16_t errorFatal = 0x0010;
constexpr std::int16_t errorTimeOut = 0x0100;
constexpr std::int16_t errorProtocol = 0x0400;
constexpr std::int16_t errorTransfer = 0x0800;
constexpr std::int16_t errorFileOpen = 0x1000;

// The line library's routines as the host calls them. The production form binds the shared
// library by name; tests script a double. Every routine answers the library's 16-bit result.
class HostLine {
  public:
    virtual ~HostLine() = default;

    virtual std::int16_t hst_open(std::int16_t port, const LineParam& param) = 0;
    virtual std::int16_t hst_idtblclr() = 0;
    virtual std::int16_t hst_idtbladd(const std::string& htId) = 0;
    virtual std::int16_t hst_polling(std::int32_t& value, std::int16_t boxCount) = 0;
    virtual std::int16_t hst_getcinffirst(ConnInfo& info) = 0;
    virtual std::int16_t hst_getcinfnext(ConnInfo& info) = 0;
    virtual std::int16_t hst_filerecv(const std::string& directory, ConnInfo& info) = 0;
    virtual std::int16_t hst_filesend(const std::string& pattern, ConnInfo& info) = 0;
    virtual std::int16_t hst_geterrinf() = 0;
    // The name of the file being moved, as hst_getcomfname writes it.
    virtual std::string hst_getcomfname() = 0;
    virtual std::int16_t hst_stopreq() = 0;
    virtual std::int16_t hst_disconnect(std::int16_t mode, const ConnInfo& info) = 0;
    virtual std::int16_t hst_close() = 0;
};

}  // namespace vdhost
