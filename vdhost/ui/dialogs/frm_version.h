#pragma once

#include <array>

#include "dialogs/dialog_frame.h"

class QLabel;
class QPushButton;

namespace vdhost {

// frmVersion: the host's name, build and version under the main window's icon. OK, Enter and Esc
// close it; its owner unloads it each time, so every showing builds it afresh.
class FrmVersion : public DialogFrame {
    Q_OBJECT

  public:
    explicit FrmVersion(QWidget* mainWindow);

  private:
    QLabel* imgVersion_ = nullptr;
    std::array<QLabel*, 2> lblVersion_{};
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace vdhost
