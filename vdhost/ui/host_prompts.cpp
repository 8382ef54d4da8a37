#include "host_prompts.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "app_support/caption_buttons.h"
#include "program_icon.h"

namespace vdhost {
namespace {

// The program's icon in the caption, the close box as a system box has it, and a width that
// shows the whole title: a box sizes itself to its text, which can be shorter than its title.
void dressBox(QMessageBox& message) {
    message.setWindowIcon(programIcon());
    app_support::setCaptionButtons(message, Qt::Dialog, {.systemMenu = true, .close = true});
    if (auto* grid = qobject_cast<QGridLayout*>(message.layout())) {
        grid->addItem(new QSpacerItem(app_support::captionBarWidth(message), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

PromptAnswer QtPrompt::ask(const PromptBox& box) {
    QString text = QString::fromStdString(box.text);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox message(QMessageBox::Warning, QString::fromStdString(box.title), text);
    dressBox(message);
    if (box.buttons == PromptButtons::retryCancel) {
        QPushButton* retry = message.addButton(QMessageBox::Retry);
        QPushButton* cancel = message.addButton(QMessageBox::Cancel);
        message.setDefaultButton(retry);
        message.setEscapeButton(cancel);
        message.exec();
        return message.clickedButton() == static_cast<QAbstractButton*>(retry)
                   ? PromptAnswer::retry
                   : PromptAnswer::cancel;
    }
    message.setStandardButtons(QMessageBox::Ok);
    message.exec();
    return PromptAnswer::ok;
}

}  // namespace vdhost
