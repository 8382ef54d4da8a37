#pragma once

#include <cstdint>
#include <string>

#include "vdhost/host_line.h"

namespace vdhost::testing {

// A connection record as polling hands it over: which HT, and what it wants done.
inline ConnInfo jobRecord(const std::string& htId, std::int32_t jobKind,
                          std::int32_t sendKind = 0) {
    ConnInfo info;
    info.htId = htId;
    info.jobKind = jobKind;
    info.sendKind = sendKind;
    return info;
}

}  // namespace vdhost::testing
