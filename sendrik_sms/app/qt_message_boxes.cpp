#include "qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "system_text.h"

namespace sendrik {

void QtMessageBoxes::Inform(const std::string& text, bool endRequested) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), FromSystemCodePage(text),
                    QMessageBox::Ok);
    // A pending end request closes the box as soon as its own loop turns, the
    // way a posted quit message ends a modal box: the user sees only the box
    // that asked for the end.
    if (endRequested) QTimer::singleShot(0, &box, &QMessageBox::accept);
    box.exec();
}

void QtMessageBoxes::ShowError(const std::string& text) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), FromSystemCodePage(text));
}

}  // namespace sendrik
