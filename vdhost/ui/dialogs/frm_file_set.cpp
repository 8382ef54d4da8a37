/*
 * Lets the user edit three directories, a file kind and the append flag. Each showing copies the
 * offered settings into the controls, and OK runs confirm(), which checks the directories before
 * it builds new settings and passes them to choose(). The directory boxes are a line edit of their
 * own that swaps palettes with the focus. Index 0, 1 and 2 mean the application, receive and
 * transmit directory throughout, so showStoredValues() and confirm() have to agree on that order.
 */
#include "dialogs/frm_file_set.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include "app_support/name_ignoring_case.h"
#include "app_support/narrow_path.h"
#include "vdhost/guarded_files.h"
#include "vdhost/path_names.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr int captionText = 300;
constexpr int firstLabelText = 310;
constexpr int okText = 320;
constexpr int cancelText = 330;
// Entry i of the list shows text 340 + i and stands for the file kind with the value i.
constexpr int firstFileKindText = 340;
constexpr int fileKindCount = 3;
constexpr int appendText = 350;

constexpr int labelLeft = 240;
// The first three labels belong to the directory boxes. The last one heads the file kind list,
// which stands at 2760 + 240 = 3000 like the boxes below their labels.
constexpr std::array<int, FrmFileSet::dirCount + 1> labelTops = {240, 1080, 1920, 2760};
constexpr int boxBelowLabel = 240;
constexpr int dirBoxWidth = 5415;
constexpr int dirBoxHeight = 405;
constexpr TwipsRect fileKindPlace{240, 3000, 5415, 360};
constexpr TwipsRect appendPlace{5880, 3000, 2055, 375};
constexpr TwipsRect okPlace{6120, 480, 1575, 495};
constexpr TwipsRect cancelPlace{6120, 1200, 1575, 495};

// Qt shows a text cursor beside a selection even in a box without the focus; here only the box
// with the focus has one.
class NoCursorWithoutFocus : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The hint may be asked without a widget, and then there is no focus to test, so the base
        // style answers.
        if (hint == SH_BlinkCursorWhenTextSelected && widget != nullptr && !widget->hasFocus()) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A directory box selects its whole text whenever the focus leaves it, so that coming back to it
// finds a value ready to be typed over. Like the system's edit boxes it shows its selection only
// while it has the focus, so that the box with the focus is the only one that looks selected.
class DirBox : public QLineEdit {
  public:
    // Keeps the original palette for the focused state and derives the other from it. There the
    // selection takes the ordinary background and text colours, so selected text looks unselected.
    // All three colour groups are changed, because the box may be drawn in an active, inactive or
    // disabled window.
    explicit DirBox(QWidget* parent) : QLineEdit(parent), focusedPalette_(palette()) {
        unfocusedPalette_ = focusedPalette_;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            unfocusedPalette_.setBrush(group, QPalette::Highlight,
                                       focusedPalette_.brush(group, QPalette::Base));
            unfocusedPalette_.setBrush(group, QPalette::HighlightedText,
                                       focusedPalette_.brush(group, QPalette::Text));
        }
        setPalette(unfocusedPalette_);
        // A proxy style made without a base wraps the application's style. setStyle() does not
        // take ownership, so the box becomes the style's parent and deletes it.
        auto* style = new NoCursorWithoutFocus;
        style->setParent(this);
        setStyle(style);
    }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        setPalette(focusedPalette_);
        QLineEdit::focusInEvent(event);
    }

    // The order matters: the base handler can drop the selection when the focus leaves, so
    // selecting the text before it could be undone. The palette then hides the new selection.
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        selectAll();
        setPalette(unfocusedPalette_);
    }

  private:
    QPalette focusedPalette_;
    QPalette unfocusedPalette_;
};

QString tableText(int base) {
    return fromTableText(hostText(base));
}

}  // namespace

FrmFileSet::FrmFileSet(GuardedFiles& files, QWidget* mainWindow)
    : SettingsDialog(mainWindow, 7890, 3600), files_(files) {
    setWindowTitle(tableText(captionText));
    // There is one label more than there are directory boxes, hence the separate loops.
    for (int i = 0; i < dirCount + 1; ++i) {
        lblFileSet_[i] = new QLabel(this);
        lblFileSet_[i]->setObjectName(QStringLiteral("lblFileSet(%1)").arg(i));
        placeLabel(*lblFileSet_[i], tableText(firstLabelText + i), labelLeft, labelTops[i]);
    }
    for (int i = 0; i < dirCount; ++i) {
        txtDir_[i] = new DirBox(this);
        txtDir_[i]->setObjectName(QStringLiteral("txtDir(%1)").arg(i));
        place(*txtDir_[i], {labelLeft, labelTops[i] + boxBelowLabel, dirBoxWidth, dirBoxHeight});
    }
    dblFileKind_ = new QComboBox(this);
    dblFileKind_->setObjectName(QStringLiteral("dblFileKind"));
    for (int i = 0; i < fileKindCount; ++i) {
        dblFileKind_->addItem(tableText(firstFileKindText + i));
    }
    place(*dblFileKind_, fileKindPlace);
    cmdFileSetOK_ = new QPushButton(tableText(okText), this);
    cmdFileSetOK_->setObjectName(QStringLiteral("cmdFileSetOK"));
    cmdFileSetOK_->setDefault(true);
    place(*cmdFileSetOK_, okPlace);
    cmdFileSetCancel_ = new QPushButton(tableText(cancelText), this);
    cmdFileSetCancel_->setObjectName(QStringLiteral("cmdFileSetCancel"));
    place(*cmdFileSetCancel_, cancelPlace);
    chkAppend_ = new QCheckBox(tableText(appendText), this);
    chkAppend_->setObjectName(QStringLiteral("chkAppend"));
    place(*chkAppend_, appendPlace);

    setTabOrder(txtDir_[0], txtDir_[1]);
    setTabOrder(txtDir_[1], txtDir_[2]);
    setTabOrder(txtDir_[2], dblFileKind_);
    setTabOrder(dblFileKind_, cmdFileSetOK_);
    setTabOrder(cmdFileSetOK_, cmdFileSetCancel_);
    // The append box comes last in the tab order, after Cancel, although it stands beside the file
    // kind list.
    setTabOrder(cmdFileSetCancel_, chkAppend_);

    connect(cmdFileSetOK_, &QPushButton::clicked, this, &FrmFileSet::confirm);
    connect(cmdFileSetCancel_, &QPushButton::clicked, this, &QDialog::reject);
    centreOnMainWindow();
}

void FrmFileSet::showEvent(QShowEvent* event) {
    DialogFrame::showEvent(event);
    showStoredValues();
    txtDir_[0]->setFocus();
}

// Overwrites whatever an earlier, cancelled showing left in the controls.
void FrmFileSet::showStoredValues() {
    const HostSettings& settings = offered();
    const std::array<const std::filesystem::path*, dirCount> dirs = {
        &settings.applicationDir, &settings.receiveDir, &settings.transmitDir};
    for (int i = 0; i < dirCount; ++i) {
        txtDir_[i]->setText(fromRecordText(app_support::narrowFromPath(*dirs[i])));
        // Covers the boxes that have not lost the focus yet; after that DirBox selects the text
        // itself.
        txtDir_[i]->selectAll();
    }
    dblFileKind_->setCurrentIndex(static_cast<int>(settings.fileKind));
    chkAppend_->setChecked(settings.appendMode);
}

// Checks first and copies afterwards, so a bad directory leaves the settings untouched and the
// dialog open for correction.
void FrmFileSet::confirm() {
    const auto dirs = checkedDirectories();
    if (!dirs) {
        return;
    }
    HostSettings settings = offered();
    settings.applicationDir = (*dirs)[0];
    settings.receiveDir = (*dirs)[1];
    settings.transmitDir = (*dirs)[2];
    settings.fileKind = static_cast<FileKind>(dblFileKind_->currentIndex());
    settings.appendMode = chkAppend_->isChecked();
    choose(settings);
}

// Stops at the first bad box, so one OK gives at most one beep. If the second and third boxes are
// both wrong, the second gets the focus and the third is reported only on a later OK.
std::optional<std::array<std::filesystem::path, FrmFileSet::dirCount>>
FrmFileSet::checkedDirectories() {
    std::array<std::filesystem::path, dirCount> dirs;
    for (int i = 0; i < dirCount; ++i) {
        // Taken as typed: a closing separator or blanks stay part of the name.
        const std::string dir = toRecordText(txtDir_[i]->text());
        // Both tests have to pass; isFolder() runs only for names that the search has found.
        if (!files_.existsDir(dir) || !isFolder(dir)) {
            QApplication::beep();
            txtDir_[i]->setFocus();
            return std::nullopt;
        }
        // Keeps the name as typed, not the resolved one that isFolder() tests, so a relative name
        // stays relative in the settings.
        dirs[i] = app_support::pathFromNarrow(dir);
    }
    return dirs;
}

// The search behind existsDir also finds plain files and wildcard matches; a folder box wants a
// folder.
bool FrmFileSet::isFolder(const std::string& dir) const {
    // With an error code, is_directory() answers false for a path it cannot examine instead of
    // throwing, and the box is then treated as wrong.
    std::error_code error;
    return std::filesystem::is_directory(
        app_support::existingNameIgnoringCase(resolvePath(files_.workDir(), dir)), error);
}

}  // namespace vdhost
