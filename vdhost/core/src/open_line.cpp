/*
 * Closes the line kept in line_ when the object is destroyed, so leaving a scope by return or
 * exception closes it too.
 */
#include "vdhost/open_line.h"

#include "vdhost/line_calls.h"

namespace vdhost {

OpenLine::~OpenLine() {
    closeLine(line_);
}

}  // namespace vdhost
