/*
 * Answers the program's questions in two ways: QtPrompt blocks on a message box until the user
 * chooses, and StreamPrompt writes the box out and answers at once.
 */
#include "host_prompts.h"

#include <QMessageBox>
#include <QPushButton>

#include "app_support/stderr_box.h"

namespace vdhost {

PromptAnswer QtPrompt::ask(const PromptBox& box) {
    QString text = QString::fromStdString(box.text);
    // Qt breaks lines at LF, so each CR is turned into one.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox message(QMessageBox::Warning, QString::fromStdString(box.title), text);
    if (box.buttons == PromptButtons::retryCancel) {
        QPushButton* retry = message.addButton(QMessageBox::Retry);
        QPushButton* cancel = message.addButton(QMessageBox::Cancel);
        message.setDefaultButton(retry);
        message.setEscapeButton(cancel);
        message.exec();
        // Anything but a click on Retry counts as Cancel, Escape included.
        return message.clickedButton() == static_cast<QAbstractButton*>(retry)
                   ? PromptAnswer::retry
                   : PromptAnswer::cancel;
    }
    message.setStandardButtons(QMessageBox::Ok);
    message.exec();
    return PromptAnswer::ok;
}

PromptAnswer StreamPrompt::ask(const PromptBox& box) {
    app_support::writeBoxLine(out_, box.title, box.text);
    // Cancel ends a retry loop that Retry could keep going forever without a user.
    return box.buttons == PromptButtons::retryCancel ? PromptAnswer::cancel : PromptAnswer::ok;
}

}  // namespace vdhost
