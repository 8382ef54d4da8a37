#include "dialogs/dialog_frame.h"

#include <QCloseEvent>
#include <QLabel>

#include "app_support/caption_buttons.h"
#include "app_support/window_placement.h"

namespace vdhost {
namespace {

QFont dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    // Where the font is missing, a plain sans-serif face takes its place.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The system menu and the close box, and no minimise or maximise: a modal dialog that could be
// minimised would leave its owner blocked with nothing on screen to answer.
constexpr app_support::CaptionButtons dialogButtons{.systemMenu = true, .close = true};

}  // namespace

DialogFrame::DialogFrame(QWidget* mainWindow, int clientWidthTwips, int clientHeightTwips)
    : QDialog(mainWindow), clientHeightTwips_(clientHeightTwips) {
    app_support::setCaptionButtons(*this, Qt::Dialog, dialogButtons);
    setFont(dialogFont());
    if (mainWindow != nullptr) {
        setWindowIcon(mainWindow->windowIcon());
    }
    setClientWidthTwips(clientWidthTwips);
}

void DialogFrame::setClientWidthTwips(int widthTwips) {
    // Only the width changes; the height is the one given to the constructor.
    setFixedSize(pixelsX(widthTwips), pixelsY(clientHeightTwips_));
}

void DialogFrame::place(QWidget& control, const TwipsRect& rect) const {
    control.setGeometry(pixelsX(rect.left), pixelsY(rect.top), pixelsX(rect.width),
                        pixelsY(rect.height));
}

int DialogFrame::placeLabel(QLabel& label, const QString& text, int left, int top) const {
    label.setText(text);
    // Fits the label to the new text before its width is read below.
    label.adjustSize();
    label.move(pixelsX(left), pixelsY(top));
    return pixelsToTwips(label.width(), logicalDpiX());
}

void DialogFrame::centreOnMainWindow() {
    const QWidget* mainWindow = parentWidget();
    if (mainWindow == nullptr) {
        return;
    }
    app_support::placeOverOwner(*this, *mainWindow);
}

// A dialog is opened from the keyboard as often as with the mouse, and its first control has the
// focus: the focus is marked from the start, not only after the first Tab.
void DialogFrame::showEvent(QShowEvent* event) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(event);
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
    // The size is passed along because a string_view need not end in a NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vdhost
