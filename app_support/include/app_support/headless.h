#pragma once

#include <ostream>
#include <string_view>

namespace app_support {

// Before the application object exists. Unless the user chose a platform, the window goes to the
// display that is named and can be reached, and otherwise to Qt's offscreen platform, so that a
// run from a scheduler, a service or a dead X forwarding never aborts; a platform the user chose
// gets offscreen after it too, for when it cannot start. Also keeps Qt's notices
// about a headless session (no runtime folder, an unreachable display) off standard error: a run
// that goes well prints nothing there.
void prepareDisplayPlatform();

// After the application object exists: when a display was named but could not be reached, or the
// platform the user chose could not start, says so once on err, in one line.
void reportUnreachableDisplay(std::ostream& err, std::string_view programName);

// After the application object exists: true when the display named could not be reached, or the
// platform the user chose could not start, so that the window is drawn off screen although a
// screen was asked for.
bool namedDisplayUnreachable();

// After the application object exists: true when nobody can see the window, so that boxes must
// not wait for a click.
bool isHeadless();

}  // namespace app_support
