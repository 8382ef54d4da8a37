/*
 * Plays the form's whole life in one call, lending show and paint the same display.
 */
#include "windowless_run.h"

#include "sendrik/no_display.h"

namespace sendrik {

void RunWithoutWindow(IFormEvents& events) {
    NoDisplay display;
    events.FormCreate();
    events.FormShow(display);
    events.FormPaint(display);
    events.FormClose();
    events.FormDestroy();
}

}  // namespace sendrik
