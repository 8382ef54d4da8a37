/*
 * Asks for one number in a dialog that is driven by keys alone. An event filter sees each key
 * press before the box does and sorts it through boxNumKey(): digits and Backspace go on to the
 * box, Enter runs chooseNumber(), Esc rejects. The constructor sets the label texts first, because
 * the remaining positions and the window width depend on their measured widths.
 */
#include "dialogs/frm_unyo_set.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <optional>

#include "dialogs/frm_unyo_set_box_num.h"
#include "dialogs/frm_unyo_set_layout.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr int captionText = 200;
constexpr int firstLabelText = 210;
constexpr int clientHeight = 1170;
constexpr int labelLeft = 240;
constexpr std::array<int, 2> labelTops = {240, 720};
constexpr int boxTop = 600;
constexpr int boxWidth = 495;
constexpr int boxHeight = 405;

// The character code a key types, or none for keys that type nothing (arrows, Delete, Home),
// which the box handles as it always does.
std::optional<int> characterCode(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        default:
            break;
    }
    // A key that types nothing has an empty text, which has no first character to read.
    const QString text = key.text();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The digit 7, for example, gives 55, the code of '7', which boxNumKey() compares with the
    // digit range.
    return static_cast<int>(text.front().unicode());
}

}  // namespace

// The design width is only a starting value, since the labels cannot be measured before they
// exist; setClientWidthTwips() corrects it below, before the window is centred.
FrmUnyoSet::FrmUnyoSet(QWidget* mainWindow)
    : SettingsDialog(mainWindow, unyoDesignLayout.clientWidth, clientHeight) {
    setWindowTitle(fromTableText(hostText(captionText)));
    std::array<int, 2> labelWidths{};
    for (int i = 0; i < 2; ++i) {
        lblUnyoSet_[i] = new QLabel(this);
        lblUnyoSet_[i]->setObjectName(QStringLiteral("lblUnyoSet(%1)").arg(i));
        labelWidths[i] = placeLabel(*lblUnyoSet_[i], fromTableText(hostText(firstLabelText + i)),
                                    labelLeft, labelTops[i]);
    }
    const UnyoLayout layout = unyoLayout(labelWidths[0], labelWidths[1]);
    lblNowBoxNum_ = new QLabel(this);
    lblNowBoxNum_->setObjectName(QStringLiteral("lblNowBoxNum"));
    // Fixes the position only; the number itself arrives with each showing, which also resizes the
    // label.
    placeLabel(*lblNowBoxNum_, QString(), layout.nowBoxNumLeft, labelTops[0]);
    txtBoxNum_ = new QLineEdit(this);
    txtBoxNum_->setObjectName(QStringLiteral("txtBoxNum"));
    txtBoxNum_->setMaxLength(boxNumMaxLength);
    // The key filter keeps typed characters out; text pasted with the mouse (middle button,
    // context menu) passes no key, so the box itself takes digits only.
    txtBoxNum_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtBoxNum_));
    place(*txtBoxNum_, {layout.boxNumLeft, boxTop, boxWidth, boxHeight});
    txtBoxNum_->installEventFilter(this);
    setClientWidthTwips(layout.clientWidth);
    centreOnMainWindow();
}

// Selecting the number lets the first digit typed replace it. Without that, a shown 16 would
// already fill the two characters the box allows, and no digit could be added.
void FrmUnyoSet::showEvent(QShowEvent* event) {
    DialogFrame::showEvent(event);
    const QString shown = QString::number(offered().boxCount);
    txtBoxNum_->setText(shown);
    lblNowBoxNum_->setText(shown);
    lblNowBoxNum_->adjustSize();
    txtBoxNum_->selectAll();
    txtBoxNum_->setFocus();
}

bool FrmUnyoSet::eventFilter(QObject* watched, QEvent* event) {
    // The type test comes first because the cast in the next step is valid for key events only.
    if (watched == txtBoxNum_ && event->type() == QEvent::KeyPress) {
        return filterKey(static_cast<const QKeyEvent&>(*event));
    }
    return DialogFrame::eventFilter(watched, event);
}

// Returning true ends the key's journey: neither the box nor the dialog's own handling of Enter
// and Esc sees it, so each acts once, through the cases below.
bool FrmUnyoSet::filterKey(const QKeyEvent& key) {
    // Pasting would bring in characters that could never be typed.
    if (key.matches(QKeySequence::Paste)) {
        return true;
    }
    const std::optional<int> code = characterCode(key);
    if (!code) {
        return false;
    }
    switch (boxNumKey(*code)) {
        case BoxNumKey::pass:
            return false;
        case BoxNumKey::swallow:
            return true;
        case BoxNumKey::leave:
            reject();
            return true;
        case BoxNumKey::store:
            chooseNumber();
            return true;
    }
    return true;
}

// An empty box, 0 or 17 gives no count: the box is cleared and the dialog stays up for another
// try. With 12, the offered settings are copied, and only their box count changes.
void FrmUnyoSet::chooseNumber() {
    const std::optional<std::int16_t> boxCount = boxCountOf(txtBoxNum_->text().toStdString());
    if (!boxCount) {
        txtBoxNum_->clear();
        return;
    }
    HostSettings settings = offered();
    settings.boxCount = *boxCount;
    choose(settings);
}

}  // namespace vdhost
