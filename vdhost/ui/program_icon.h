#pragma once

#include <QIcon>

namespace vdhost {

// The program's icon, a handheld terminal on its cable: the main window shows
// it, and the dialogs and the version box take it from there. Drawn here
// rather than loaded, because the packaged SVG needs an image plugin that a
// plain Qt installation lacks.
QIcon programIcon();

}  // namespace vdhost
