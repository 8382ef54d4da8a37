#include "dialogs/dialog_frame.h"

#include <QCloseEvent>
#include <QLabel>

#include "vdhost/env_file.h"

namespace vdhost {
namespace {

QFont dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    // Where the font is missing, a plain sans-serif face takes its place.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

constexpr Qt::WindowFlags dialogFrameFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

}  // namespace

DialogFrame::DialogFrame(QWidget* mainWindow, int clientWidthTwips, int clientHeightTwips)
    : QDialog(mainWindow, dialogFrameFlags), clientHeightTwips_(clientHeightTwips) {
    setFont(dialogFont());
    if (mainWindow != nullptr) {
        setWindowIcon(mainWindow->windowIcon());
    }
    setClientWidthTwips(clientWidthTwips);
}

void DialogFrame::setClientWidthTwips(int widthTwips) {
    setFixedSize(pixelsX(widthTwips), pixelsY(clientHeightTwips_));
}

void DialogFrame::place(QWidget& control, const TwipsRect& rect) const {
    control.setGeometry(pixelsX(rect.left), pixelsY(rect.top), pixelsX(rect.width),
                        pixelsY(rect.height));
}

int DialogFrame::placeLabel(QLabel& label, const QString& text, int left, int top) const {
    label.setText(text);
    label.adjustSize();
    label.move(pixelsX(left), pixelsY(top));
    return pixelsToTwips(label.width(), logicalDpiX());
}

void DialogFrame::centreOnMainWindow() {
    const QWidget* mainWindow = parentWidget();
    if (mainWindow == nullptr) {
        return;
    }
    const QRect outer = mainWindow->frameGeometry();
    move(outer.left() + (outer.width() - width()) / 2,
         outer.top() + (outer.height() - height()) / 2);
}

void DialogFrame::closeEvent(QCloseEvent* event) {
    closedByCloseBox_ = true;
    QDialog::closeEvent(event);
}

int DialogFrame::pixelsX(int twips) const {
    return twipsToPixels(twips, logicalDpiX());
}

int DialogFrame::pixelsY(int twips) const {
    return twipsToPixels(twips, logicalDpiY());
}

QString fromRecordText(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

std::string toRecordText(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

QString fromTableText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void storeEnvFile(const SettingsState& state, GuardedFiles& files) {
    files.endOnFatalError([&] { writeEnvFile(state, files); });
}

}  // namespace vdhost
