#pragma once

#include <array>

#include "dialogs/settings_dialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace vdhost {

// frmUnyoSet: the number of I/O boxes on the line. It has no buttons: the box takes digits and
// Backspace only, Enter chooses a number from 1 to 16 (or empties the box for any other), Esc
// leaves without choosing.
class FrmUnyoSet : public SettingsDialog {
    Q_OBJECT

  public:
    // Loads the dialog: texts, the layout widened or narrowed to them, placed on the main window.
    explicit FrmUnyoSet(QWidget* mainWindow);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // True when the key must not reach the box.
    bool filterKey(const QKeyEvent& key);
    void chooseNumber();

    std::array<QLabel*, 2> lblUnyoSet_{};
    QLabel* lblNowBoxNum_ = nullptr;
    QLineEdit* txtBoxNum_ = nullptr;
};

}  // namespace vdhost
