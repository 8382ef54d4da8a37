#pragma once

#include <array>
#include <filesystem>

#include "dialogs/settings_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vdhost {

class GuardedFiles;

// frmFileSet: the three storage directories, the transmitting file kind and append mode. OK checks
// the directories one by one; the first that is no existing folder beeps, takes the focus and ends
// the OK without choosing anything. Cancel and Esc choose nothing.
class FrmFileSet : public SettingsDialog {
    Q_OBJECT

  public:
    // Loads the dialog: texts, the file kind list, placed on the main window. files finds the
    // folders the boxes name.
    FrmFileSet(GuardedFiles& files, QWidget* mainWindow);

    static constexpr int dirCount = 3;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showStoredValues();
    void confirm();
    // The folders of the directory boxes, in order; none at the first box that names no existing
    // folder, which then has the focus.
    std::optional<std::array<std::filesystem::path, dirCount>> checkedDirectories();
    bool isFolder(const std::string& dir) const;

    GuardedFiles& files_;
    std::array<QLabel*, dirCount + 1> lblFileSet_{};
    std::array<QLineEdit*, dirCount> txtDir_{};
    QComboBox* dblFileKind_ = nullptr;
    QCheckBox* chkAppend_ = nullptr;
    QPushButton* cmdFileSetOK_ = nullptr;
    QPushButton* cmdFileSetCancel_ = nullptr;
};

}  // namespace vdhost
