#include "app_support/caption_buttons.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <array>

#if defined(APP_SUPPORT_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace app_support {
namespace {

// The Motif window-manager hints, as X11 window managers still read them.
constexpr std::uint32_t mwmHintsFunctions = 1U << 0;
constexpr std::uint32_t mwmHintsDecorations = 1U << 1;
constexpr std::uint32_t mwmFuncMove = 1U << 2;
constexpr std::uint32_t mwmFuncMinimise = 1U << 3;
constexpr std::uint32_t mwmFuncMaximise = 1U << 4;
constexpr std::uint32_t mwmFuncClose = 1U << 5;
constexpr std::uint32_t mwmDecorBorder = 1U << 1;
constexpr std::uint32_t mwmDecorTitle = 1U << 3;
constexpr std::uint32_t mwmDecorMenu = 1U << 4;
constexpr std::uint32_t mwmDecorMinimise = 1U << 5;
constexpr std::uint32_t mwmDecorMaximise = 1U << 6;

#if defined(APP_SUPPORT_XCB) && QT_CONFIG(xcb)
void writeMotifHints(QWidget& window, const MotifHints& hints) {
    // Other platforms may answer for X11 too (offscreen does, without a connection).
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    constexpr std::string_view name = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    if (atom == nullptr) {
        return;
    }
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> values{hints.flags, hints.functions, hints.decorations, 0,
                                              0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), atom->atom, atom->atom, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    xcb_flush(connection);
    std::free(atom);
}
#else
void writeMotifHints(QWidget&, const MotifHints&) {}
#endif

// Writes the hints whenever the window is about to be mapped: its native window exists by then,
// and making it any earlier would make Qt take the window's position for the client area's
// instead of the frame's.
class MotifHintsOnShow : public QObject {
  public:
    MotifHintsOnShow(QWidget& window, const MotifHints& hints) : QObject(&window), hints_(hints) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            writeMotifHints(*static_cast<QWidget*>(watched), hints_);
        }
        return false;
    }

  private:
    MotifHints hints_;
};

}  // namespace

Qt::WindowFlags captionFlags(Qt::WindowType type, const CaptionButtons& buttons) {
    Qt::WindowFlags flags = type;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    flags.setFlag(Qt::WindowSystemMenuHint, buttons.systemMenu);
    flags.setFlag(Qt::WindowMinimizeButtonHint, buttons.minimise);
    flags.setFlag(Qt::WindowMaximizeButtonHint, buttons.maximise);
    flags.setFlag(Qt::WindowCloseButtonHint, buttons.close);
    return flags;
}

MotifHints motifHints(const CaptionButtons& buttons) {
    MotifHints hints;
    hints.flags = mwmHintsFunctions | mwmHintsDecorations;
    hints.functions = mwmFuncMove;
    hints.decorations = mwmDecorBorder | mwmDecorTitle;
    if (buttons.systemMenu) {
        hints.decorations |= mwmDecorMenu;
    }
    if (buttons.minimise) {
        hints.functions |= mwmFuncMinimise;
        hints.decorations |= mwmDecorMinimise;
    }
    if (buttons.maximise) {
        hints.functions |= mwmFuncMaximise;
        hints.decorations |= mwmDecorMaximise;
    }
    if (buttons.close) {
        hints.functions |= mwmFuncClose;
    }
    return hints;
}

void setCaptionButtons(QWidget& window, Qt::WindowType type, const CaptionButtons& buttons) {
    window.setWindowFlags(captionFlags(type, buttons));
    new MotifHintsOnShow(window, motifHints(buttons));
}

int captionBarWidth(const QWidget& window) {
    // Window managers draw titles in a bold face of about the application's size.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(window.windowTitle());
    const int button = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // The icon, three buttons, and as much again spread between them and around the title.
    constexpr int buttonsAndIcon = 4;
    return title + 2 * buttonsAndIcon * button;
}

}  // namespace app_support
