/*
 * Steers Qt to its offscreen platform through the environment when no display is set, and later
 * asks Qt which platform it really loaded.
 */
#include "headless.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace sendrik {

void UseOffscreenWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A variable set to an empty string counts as not set.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const bool displayPresent =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!platformChosen && !displayPresent) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

bool IsHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace sendrik
