#pragma once

#include "vdhost/host_line.h"

namespace vdhost {

// The line from a successful hst_open to its close. However the run leaves it, at its end or
// unwound by a fatal error, the polling cycle is released and the line closed: no HT is left
// holding a job whose files were taken, and the next start finds the line free.
class OpenLine {
  public:
    explicit OpenLine(HostLine& line) : line_(line) {}
    ~OpenLine();

    OpenLine(const OpenLine&) = delete;
    OpenLine& operator=(const OpenLine&) = delete;

  private:
    HostLine& line_;
};

}  // namespace vdhost
