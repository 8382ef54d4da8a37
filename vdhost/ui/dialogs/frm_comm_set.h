#pragma once

#include <array>

#include "dialogs/frm_comm_set_lists.h"
#include "dialogs/settings_dialog.h"
#include "vdhost/text_table.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vdhost {

// frmCommSet: the five line parameters of the settings. Every showing selects the offered values;
// OK chooses the selection, Cancel and Esc choose nothing. It leaves the line itself alone: the
// next run reads the settings file again before it opens the line.
class FrmCommSet : public SettingsDialog {
    Q_OBJECT

  public:
    // Loads the dialog: texts and list entries from text, placed on the main window.
    explicit FrmCommSet(QWidget* mainWindow, const TextLookup& text = hostText);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fillLists(const TextLookup& text);
    void selectStoredValues();
    void chooseSelection();

    std::array<QLabel*, commListCount> lblTransmitSet_{};
    std::array<QComboBox*, commListCount> dblCommPrm_{};
    QPushButton* cmdTransmitSetOK_ = nullptr;
    QPushButton* cmdTransmitSetCancel_ = nullptr;
};

}  // namespace vdhost
