#pragma once

namespace sendrik {

// Before the application object exists: with no display to draw on and no
// platform chosen by the user, pick Qt's offscreen platform, so that a run
// from a scheduler or a service works without one.
void UseOffscreenWithoutDisplay();

// After the application object exists: true when nobody can see the window,
// so that boxes must not wait for a click.
bool IsHeadless();

}  // namespace sendrik
