#pragma once

#include <array>

#include "dialogs/dialog_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vdhost {

class GuardedFiles;
struct SettingsState;

// frmFileSet: the three storage directories, the transmitting file kind and append mode. OK checks
// the directories one by one and stores each that exists; the first missing one beeps, takes the
// focus and ends the OK without writing the file, while the directories before it stay stored in
// the record. Cancel and Esc store nothing.
class FrmFileSet : public DialogFrame {
    Q_OBJECT

  public:
    // Loads the dialog: texts, the file kind list, placed on the main window.
    FrmFileSet(SettingsState& state, GuardedFiles& files, QWidget* mainWindow);

    static constexpr int dirCount = 3;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showStoredValues();
    void confirm();
    // Stores the directory boxes that name existing directories, in order; false at the first
    // that does not, which then has the focus.
    bool storeDirectories();
    bool isFolder(const std::string& dir) const;

    SettingsState& state_;
    GuardedFiles& files_;
    std::array<QLabel*, dirCount + 1> lblFileSet_{};
    std::array<QLineEdit*, dirCount> txtDir_{};
    QComboBox* dblFileKind_ = nullptr;
    QCheckBox* chkAppend_ = nullptr;
    QPushButton* cmdFileSetOK_ = nullptr;
    QPushButton* cmdFileSetCancel_ = nullptr;
};

}  // namespace vdhost
