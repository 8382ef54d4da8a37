/*
 * Converts connection records and line parameters between the host's strings and numbers and the
 * fixed structures the line library reads. Numbers are copied field by field, while texts pass
 * through putText and takeText, which must agree on how a short text ends.
 */
#include "vdhost/conn_info_record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vdhost {

// The library was written against these layouts; a compiler that packs them otherwise would
// shift every field the library reads.
static_assert(sizeof(HstConnInfo) == 28);
// The total size alone would miss two fields that changed places, so the offsets are pinned as
// well.
static_assert(offsetof(HstConnInfo, htId) == 0);
static_assert(offsetof(HstConnInfo, extraText) == 6);
static_assert(offsetof(HstConnInfo, extraValue) == 8);
static_assert(offsetof(HstConnInfo, fileCount) == 12);
static_assert(offsetof(HstConnInfo, totalBytes) == 16);
static_assert(offsetof(HstConnInfo, jobKind) == 20);
static_assert(offsetof(HstConnInfo, sendKind) == 24);
static_assert(sizeof(HstLineParam) == 36);
static_assert(offsetof(HstLineParam, linePrmA) == 16);
static_assert(offsetof(HstLineParam, reserved2) == 32);

namespace {

template <std::size_t Width>
void putText(char (&field)[Width], const std::string& text) {
    std::memset(field, 0, Width);
    // A text that fills the field gets no terminating NUL: in the six-byte htId "ABCDEFG" is
    // stored as "ABCDEF". Shorter texts rely on the zeros set just before.
    std::memcpy(field, text.data(), std::min(Width, text.size()));
}

template <std::size_t Width>
std::string takeText(const char (&field)[Width]) {
    const std::string_view all(field, Width);
    // Without a NUL, find gives npos and substr keeps the full width, so nothing past the field is
    // read.
    return std::string(all.substr(0, all.find('\0')));
}

}  // namespace

HstConnInfo toHstConnInfo(const ConnInfo& info) {
    HstConnInfo record{};
    putText(record.htId, info.htId);
    putText(record.extraText, info.extraText);
    record.extraValue = info.extraValue;
    record.fileCount = info.fileCount;
    record.totalBytes = info.totalBytes;
    record.jobKind = info.jobKind;
    record.sendKind = info.sendKind;
    return record;
}

ConnInfo fromHstConnInfo(const HstConnInfo& record) {
    ConnInfo info;
    info.htId = takeText(record.htId);
    info.extraText = takeText(record.extraText);
    info.extraValue = record.extraValue;
    info.fileCount = record.fileCount;
    info.totalBytes = record.totalBytes;
    info.jobKind = record.jobKind;
    info.sendKind = record.sendKind;
    return info;
}

HstLineParam toHstLineParam(const LineParam& param) {
    // Values are matched by position, so their order must follow the declaration of HstLineParam;
    // swapping two of the same type would still compile.
    return HstLineParam{param.comSpeed, param.dataLength, param.parity,
                        param.stopBit,  param.linePrmA,   param.linePrmB,
                        param.linePrmC, param.reserved1,  param.reserved2};
}

}  // namespace vdhost
