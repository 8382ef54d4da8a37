#pragma once

#include <array>

#include "dialogs/dialog_frame.h"
#include "dialogs/frm_comm_set_lists.h"
#include "vdhost/text_table.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vdhost {

class GuardedFiles;
struct SettingsState;

// frmCommSet: the five line parameters of the settings record. Every showing selects the record's
// values; OK stores the choices and rewrites the settings file, Cancel and Esc store nothing. It
// leaves the line itself alone: the next run reads the file again before it opens the line.
class FrmCommSet : public DialogFrame {
    Q_OBJECT

  public:
    // Loads the dialog: texts and list entries from text, placed on the main window.
    FrmCommSet(SettingsState& state, GuardedFiles& files, QWidget* mainWindow,
               const TextLookup& text = hostText);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fillLists(const TextLookup& text);
    void selectStoredValues();
    void storeChoices();

    SettingsState& state_;
    GuardedFiles& files_;
    std::array<QLabel*, commListCount> lblTransmitSet_{};
    std::array<QComboBox*, commListCount> dblCommPrm_{};
    QPushButton* cmdTransmitSetOK_ = nullptr;
    QPushButton* cmdTransmitSetCancel_ = nullptr;
};

}  // namespace vdhost
