#pragma once

#include "sendrik/progress_display.h"

namespace sendrik {

// The window's life-cycle events, in the order they arrive: create, show, the
// run started by the first paint, close, destroy. The window forwards them
// here and does nothing else with them.
class IFormEvents {
  public:
    virtual ~IFormEvents() = default;

    virtual void FormCreate() = 0;
    virtual void FormShow(IProgressDisplay& display) = 0;
    // The send run; the window closes itself when it returns.
    virtual void FormPaint(IProgressDisplay& display) = 0;
    virtual void FormClose() = 0;
    virtual void FormDestroy() = 0;
};

}  // namespace sendrik
