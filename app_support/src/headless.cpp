#include "app_support/headless.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace app_support {
namespace {

const char* const offscreenPlatform = "offscreen";

QtMessageHandler previousHandler = nullptr;
bool platformListChosenHere = false;
// The user's QT_QPA_PLATFORM, when offscreen was added to it as the last resort.
QByteArray userPlatform;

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
    if (from("qt.qpa.wayland")) {
        return message.startsWith(QLatin1String("Failed to create wl_display"));
    }
    // A platform of our list that did not start (or is not installed); offscreen, the last,
    // always does.
    return (platformListChosenHere || !userPlatform.isEmpty()) && from("qt.qpa.plugin") &&
           (message.startsWith(QLatin1String("Could not load the Qt platform plugin")) ||
            message.startsWith(QLatin1String("Could not find the Qt platform plugin")));
}

// A platform the user named that cannot start (xcb without a display, a misspelt name) would
// abort the program: offscreen follows it as the last resort, unless the list has it already.
void addOffscreenAfter(const QByteArray& platforms) {
    for (const QByteArray& platform : platforms.split(';')) {
        if (platform.split(':').first().trimmed() == offscreenPlatform) return;
    }
    userPlatform = platforms;
    qputenv("QT_QPA_PLATFORM", platforms + ";" + offscreenPlatform);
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
        addOffscreenAfter(qgetenv("QT_QPA_PLATFORM"));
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

bool namedDisplayUnreachable() {
    return QGuiApplication::platformName() == QLatin1String(offscreenPlatform) &&
           (!userPlatform.isEmpty() || platformListChosenHere);
}

void reportUnreachableDisplay(std::ostream& err, std::string_view programName) {
    if (!namedDisplayUnreachable()) {
        return;
    }
    if (!userPlatform.isEmpty()) {
        err << programName << ": the Qt platform QT_QPA_PLATFORM=" << userPlatform.constData()
            << " cannot start; drawing the window off screen" << std::endl;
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
