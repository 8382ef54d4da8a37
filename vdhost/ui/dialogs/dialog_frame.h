#pragma once

#include <QDialog>

#include "vdhost/display_rules.h"

class QLabel;

namespace vdhost {

// The frame every dialog of the host shares: a fixed dialog without minimise and maximise buttons,
// kept out of the task bar by its owner, the main window, whose icon it shows; every control in
// "MS Sans Serif" 9.75 pt; places and sizes given in twips.
class DialogFrame : public QDialog {
    Q_OBJECT

  public:
    // True once the user closed the dialog with the window's close box: its owner then unloads it,
    // and the next showing loads it afresh. OK, Cancel and Esc only hide it.
    bool closedByCloseBox() const { return closedByCloseBox_; }

  protected:
    DialogFrame(QWidget* mainWindow, int clientWidthTwips, int clientHeightTwips);

    void setClientWidthTwips(int widthTwips);
    void place(QWidget& control, const TwipsRect& rect) const;
    // Places a label that sizes itself to its text; answers its new width in whole twips.
    int placeLabel(QLabel& label, const QString& text, int left, int top) const;
    // Centres the window on the main window, where there is one, moved only as far as needed to
    // lie inside the screen's available area.
    void centreOnMainWindow();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int pixelsX(int twips) const;
    int pixelsY(int twips) const;

    int clientHeightTwips_;
    bool closedByCloseBox_ = false;
};

// A record text (bytes in the system's character set) for a control, and back.
QString fromRecordText(const std::string& text);
std::string toRecordText(const QString& text);

// A text of the host's text table (UTF-8) for a control.
QString fromTableText(std::string_view text);

}  // namespace vdhost
