#pragma once

#include "tlkdrv.h"
#include "vdhost/host_line.h"

namespace vdhost {

// The library's 28-byte record from the host's form: texts cut to their width, the rest NUL.
HstConnInfo toHstConnInfo(const ConnInfo& info);

// The host's form of the library's record: each text up to its first NUL or its full width.
ConnInfo fromHstConnInfo(const HstConnInfo& record);

HstLineParam toHstLineParam(const LineParam& param);

}  // namespace vdhost
