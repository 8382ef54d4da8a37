#include "app_support/headless.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace app_support {
namespace {

const char* const offscreenPlatform = "offscreen";

QtMessageHandler previousHandler = nullptr;
bool platformListChosenHere = false;

// The notices a headless run always gets, which tell the user nothing they can act on: the
// unreachable display is reported once in our own words instead.
bool isHeadlessNotice(const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return true;
    }
    const auto from = [&](const char* category) {
        return context.category != nullptr && qstrcmp(context.category, category) == 0;
    };
    if (from("qt.qpa.xcb")) {
        return message.startsWith(QLatin1String("could not connect to display"));
    }
    // A platform of our list that did not start; offscreen, the last, always does.
    return platformListChosenHere && from("qt.qpa.plugin") &&
           message.startsWith(QLatin1String("Could not load the Qt platform plugin"));
}

void filterHeadlessNotices(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (isHeadlessNotice(context, message)) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

}  // namespace

void prepareDisplayPlatform() {
    previousHandler = qInstallMessageHandler(filterHeadlessNotices);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return;
    }
    // Qt tries the platforms of the list in order and takes the first that starts, so a named
    // display that cannot be reached falls through to offscreen instead of aborting.
    QByteArray platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        platforms += "wayland;";
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        platforms += "xcb;";
    }
    platformListChosenHere = !platforms.isEmpty();
    qputenv("QT_QPA_PLATFORM", platforms + offscreenPlatform);
#endif
}

void reportUnreachableDisplay(std::ostream& err, std::string_view programName) {
    if (!platformListChosenHere ||
        QGuiApplication::platformName() != QLatin1String(offscreenPlatform)) {
        return;
    }
    const QByteArray display =
        qEnvironmentVariableIsEmpty("DISPLAY") ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
    err << programName << ": no display can be reached at " << display.constData()
        << "; running without a window on screen" << std::endl;
}

bool isHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String(offscreenPlatform) || platform == QLatin1String("minimal");
}

}  // namespace app_support
