#pragma once

#include <Qt>
#include <cstdint>

class QWidget;

namespace app_support {

// What a window's caption bar offers besides its title. The windows of these programs have a
// fixed size, so none of them can be resized from its border.
struct CaptionButtons {
    bool systemMenu = false;
    bool minimise = false;
    bool maximise = false;
    bool close = false;
};

// The window flags asking for a fixed-size window of the given type whose caption bar holds
// exactly these buttons. Windows honours them as they are.
Qt::WindowFlags captionFlags(Qt::WindowType type, const CaptionButtons& buttons);

// The same request as an X11 window manager reads it (_MOTIF_WM_HINTS: which hints are given,
// the functions the window allows, the decorations it wants). It names the allowed functions
// always, also when only moving is left, where Qt would allow everything.
struct MotifHints {
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
};
MotifHints motifHints(const CaptionButtons& buttons);

// Gives a top-level window its flags and, on an X11 display, the Motif hints beside them, written
// each time the window is shown. Call it before the window is first shown.
void setCaptionButtons(QWidget& window, Qt::WindowType type, const CaptionButtons& buttons);

// The width a caption bar needs to show the window's whole title beside its icon and the three
// buttons that a window manager may draw whatever it was asked for: a window narrower than this
// shows its title cut short.
int captionBarWidth(const QWidget& window);

}  // namespace app_support
