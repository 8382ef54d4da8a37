#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <array>
#include <functional>
#include <string>

#include "host_window.h"
#include "run_frames.h"
#include "vdhost/display_rules.h"
#include "vdhost/guarded_files.h"

namespace vdhost {

// The host's main window drawn with Qt Widgets: the menus, the run display and the window's life
// cycle.
class FrmVardomat : public QMainWindow, public HostWindow {
  public:
    // files ends the program on a fatal error raised inside a hook.
    explicit FrmVardomat(GuardedFiles& files);

    // The start-up sequence: captions, display tables, the loadSettings hook, centred and shown.
    void load() override;
    void requestClose() override;

    void loadCaptions();

    // RunDisplay
    void showStatus(StatusText s, JobTypeText j, const std::string& id) override;
    void showTerminalLabel(std::int16_t k, const std::string& id, LabelColour c) override;
    void showPercent(std::int16_t p) override;
    void showErrorInfo(const std::string& id, std::int16_t e) override;
    void setIconCaption(IconCaption k) override;
    void showJobFrames() override;
    void hideRunFrames() override;
    void hideErrorInfo() override;
    void hideScale() override;
    void clearRunTexts() override;
    void showRunControls(bool visible) override;

    // RunWindow. closeAll ends the program even during a run: it is the run's own last step.
    void setRunMenusEnabled(bool enabled) override;
    bool minimiseChecked() const override;
    void minimise() override;
    void closeAll() override;

    // EventPump
    void processPendingEvents() override;

    // NoticeView
    void showFileName(const std::string& name) override;

    void initScale();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    // Every hook is an entry into the host: a fatal error raised inside it ends the program here.
    void callHook(const std::function<void()>& hook);

    GuardedFiles& files_;
    RunFrames frames_;
    DisplayTables tables_;
    std::string iconCaption_;
    bool closingAll_ = false;

    QMenu* mnuSetting_ = nullptr;
    QAction* mnuUnyoSet_ = nullptr;
    QAction* mnuFileSet_ = nullptr;
    QAction* mnuCommSet_ = nullptr;
    QAction* mnuMinimum_ = nullptr;
    QAction* mnuExit_ = nullptr;
    QAction* mnuTransmit_ = nullptr;
    QAction* mnuVersion_ = nullptr;
};

}  // namespace vdhost
