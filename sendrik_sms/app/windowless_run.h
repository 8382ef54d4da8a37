#pragma once

#include "form_events.h"

namespace sendrik {

// A run that nobody could see: the window's events in the order the window sends them (create,
// show, the send run, close, destroy), without making the window. What the window would have
// drawn goes nowhere; the progress line beside it still gets every change.
void RunWithoutWindow(IFormEvents& events);

}  // namespace sendrik
