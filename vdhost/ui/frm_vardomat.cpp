/*
 * Implements the host's main window: it passes menu clicks, the Cancel button and close attempts
 * out through the hooks, and draws what a run reports back through the display methods. The
 * constructor builds the frames and menus without menu texts; load() then fills in captions and
 * display tables, runs the loadSettings hook and shows the window. Status texts, label colours and
 * icon captions come from tables_, so load() has to come before the calls that display them.
 * iconCaption_ holds the title for the minimised window, and closingAll_ lets closeEvent tell the
 * run's own final close from a user's.
 */
#include "frm_vardomat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>

#include "app_support/caption_buttons.h"
#include "app_support/window_placement.h"
#include "program_icon.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr std::string_view mainCaption = productName;
constexpr std::uint32_t windowBackground = 0x00808080;
// At 96 dpi, with 15 twips to a pixel, the client area below the menu bar is 586 x 353 pixels.
constexpr int windowWidthTwips = 8790;
constexpr int windowHeightTwips = 5295;
// A fixed single border: minimise and close, no maximise.
constexpr app_support::CaptionButtons mainButtons{
    .systemMenu = true, .minimise = true, .close = true};

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels show their caption the way the layout's labels do: "&&" is one ampersand and a single
// ampersand marks an access key.
void setCaption(QLabel* label, std::string_view caption) {
    label->setText(qText(captionShown(caption)));
}

// An index outside the table, such as -1 or N, gives an empty text. The view points into the
// table, so it must not outlive it.
template <std::size_t N>
std::string_view tableText(const std::array<std::string, N>& table, std::int16_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? std::string_view(table[index])
                                                             : std::string_view();
}

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace

FrmVardomat::FrmVardomat(GuardedFiles& files) : files_(files) {
    const TwipsScale px(screenDpi());
    setWindowTitle(qText(mainCaption));
    setWindowIcon(programIcon());
    app_support::setCaptionButtons(*this, Qt::Window, mainButtons);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmVardomat"));
    central->setFixedSize(px(windowWidthTwips), px(windowHeightTwips));
    // A plain child widget does not fill its own background, so without this the palette colour
    // set below would not show.
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, layoutColour(windowBackground));
    central->setPalette(palette);
    setCentralWidget(central);
    frames_ = buildRunFrames(central, px);
    buildMenus();
    // Ties the window to its layout's size hint, so the user cannot resize it and it follows the
    // fixed central widget.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The hook is read at the click, not here, so the program can set it after the window is
    // built.
    QObject::connect(frames_.cmdTransmitCancel, &QPushButton::clicked,
                     [this] { callHook(hooks.cancel); });
    // Esc is the window's shortcut, not the button's: a caption set on a button replaces its
    // shortcut, and a button's shortcut clicks it only after a 100 ms animation.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(escape, &QShortcut::activated, [this] {
        if (frames_.cmdTransmitCancel->isVisible()) {
            frames_.cmdTransmitCancel->click();
        }
    });
}

void FrmVardomat::buildMenus() {
    QMenuBar* bar = menuBar();
    mnuSetting_ = bar->addMenu(QString());
    mnuSetting_->setObjectName(QStringLiteral("mnuSetting"));
    // Takes a pointer to the Hooks member, not the function itself, so each trigger calls whatever
    // the hook holds at that moment.
    const auto entry = [this](QMenu* menu, const char* name, std::function<void()> Hooks::*hook) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, [this, hook] { callHook(hooks.*hook); });
        return action;
    };
    mnuUnyoSet_ = entry(mnuSetting_, "mnuUnyoSet", &Hooks::operativeSetting);
    mnuFileSet_ = entry(mnuSetting_, "mnuFileSet", &Hooks::fileSetting);
    mnuCommSet_ = entry(mnuSetting_, "mnuCommSet", &Hooks::communicationSetting);
    // This entry calls no hook: its check mark is the setting itself, which minimiseChecked()
    // reads.
    mnuMinimum_ = mnuSetting_->addAction(QString());
    mnuMinimum_->setObjectName(QStringLiteral("mnuMinimum"));
    mnuMinimum_->setCheckable(true);
    mnuSetting_->addSeparator()->setObjectName(QStringLiteral("sepalate"));
    mnuExit_ = mnuSetting_->addAction(QString());
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    // Goes through close(), so Exit meets the same test for a run under way in closeEvent as the
    // close box.
    QObject::connect(mnuExit_, &QAction::triggered, [this] { close(); });
    mnuTransmit_ = bar->addAction(QString());
    mnuTransmit_->setObjectName(QStringLiteral("mnuTransmit"));
    QObject::connect(mnuTransmit_, &QAction::triggered, [this] { callHook(hooks.execute); });
    mnuVersion_ = bar->addAction(QString());
    mnuVersion_->setObjectName(QStringLiteral("mnuVersion"));
    QObject::connect(mnuVersion_, &QAction::triggered, [this] { callHook(hooks.version); });
}

// A hook left unset is skipped; calling an empty std::function would throw.
void FrmVardomat::callHook(const std::function<void()>& hook) {
    if (hook) {
        files_.endOnFatalError(hook);
    }
}

void FrmVardomat::loadCaptions() {
    mnuSetting_->setTitle(qText(hostText(100)));
    const std::array<QAction*, 7> entries{mnuUnyoSet_, mnuFileSet_,  mnuCommSet_, mnuMinimum_,
                                          mnuExit_,    mnuTransmit_, mnuVersion_};
    // The order of entries is the order of the texts: index 0 takes text 101, mnuMinimum_ at index
    // 3 takes 104 and mnuVersion_ at index 6 takes 107. Moving an entry gives it another's text.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i]->setText(qText(hostText(101 + static_cast<int>(i))));
    }
    for (std::size_t k = 0; k < frames_.lblTransmit.size(); ++k) {
        setCaption(frames_.lblTransmit[k], hostText(110 + static_cast<int>(k)));
    }
    frames_.cmdTransmitCancel->setText(qText(hostText(120)));
    frames_.lblErrorInfo->clear();
}

void FrmVardomat::load() {
    hide();
    loadCaptions();
    // Has to precede setIconCaption, which copies its text out of tables_.
    tables_ = loadDisplayTables();
    showTerminalLabel(0, "", labelWaiting);
    setIconCaption(iconIdle);
    initScale();
    if (hooks.loadSettings) {
        hooks.loadSettings();
    }
    // The captions are in by now, so the size is final before placeOnScreen works out the
    // position.
    adjustSize();
    app_support::placeOnScreen(*this);
    show();
}

void FrmVardomat::requestClose() {
    close();
}

void FrmVardomat::initScale() {
    frames_.shpScale->resize(0, frames_.picScale->height());
}

void FrmVardomat::showStatus(StatusText s, JobTypeText j, const std::string& id) {
    setCaption(frames_.lblStatus, tableText(tables_.statusTexts, s));
    if (s != statusPolling) {
        setCaption(frames_.lblKind, tableText(tables_.jobTypeTexts, j));
        // The id is data, so it passes through literalCaption first; setCaption would take a bare
        // ampersand in it as an access key mark.
        setCaption(frames_.lblID, literalCaption(id));
    } else {
        setCaption(frames_.lblKind, noJobText);
        setCaption(frames_.lblID, noJobText);
    }
}

void FrmVardomat::showTerminalLabel(std::int16_t k, const std::string& id, LabelColour c) {
    // An empty id clears every terminal label, whatever k and c are; load() uses this to start
    // with blank labels.
    if (id.empty()) {
        for (QLabel* label : frames_.lblHandyID) {
            label->clear();
        }
        return;
    }
    // A label number or colour outside its table is ignored, and the labels keep what they show.
    if (k < 0 || k >= htLabelCount || c < 0 || c >= static_cast<int>(tables_.labelColours.size())) {
        return;
    }
    QLabel* label = frames_.lblHandyID[k];
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, layoutColour(tables_.labelColours[c]));
    label->setPalette(palette);
    setCaption(label, literalCaption(id));
}

void FrmVardomat::showPercent(std::int16_t p) {
    const std::int16_t shown = percentShown(p);
    // Whole-pixel width, rounded down: for a picScale 203 pixels wide, 45 percent gives 9135 / 100
    // = 91.
    frames_.shpScale->resize(frames_.picScale->width() * shown / 100, frames_.picScale->height());
    frames_.lblScale->setText(qText(percentText(shown)));
    iconCaption_ = percentIconCaption(shown);
    // The title carries the percentage only while minimised; otherwise changeEvent picks up
    // iconCaption_ when the window is minimised.
    if (isMinimized()) {
        setWindowTitle(qText(iconCaption_));
    }
    // A finished transfer leaves the bar empty for the next file.
    if (shown == 100) {
        // Calling itself resets the percentage text and icon caption along with the bar.
        showPercent(0);
    }
}

void FrmVardomat::showErrorInfo(const std::string& id, std::int16_t e) {
    // Code 0 means there is nothing to report, and a message already shown stays.
    if (e == 0) {
        return;
    }
    setCaption(frames_.lblErrorInfo,
               literalCaption(id) + ":" + std::string(hostText(errorInfoTextBase(e))));
    frames_.fraErrorInfo->show();
}

void FrmVardomat::setIconCaption(IconCaption k) {
    iconCaption_ = tableText(tables_.iconCaptions, k);
}

void FrmVardomat::showJobFrames() {
    frames_.fraScale->show();
    frames_.fraConnectionList->show();
}

void FrmVardomat::hideRunFrames() {
    frames_.fraScale->hide();
    frames_.fraErrorInfo->hide();
    frames_.fraConnectionList->hide();
}

void FrmVardomat::hideErrorInfo() {
    frames_.fraErrorInfo->hide();
}

void FrmVardomat::hideScale() {
    frames_.fraScale->hide();
}

void FrmVardomat::clearRunTexts() {
    frames_.lblErrorInfo->clear();
    frames_.lblFileName->clear();
}

void FrmVardomat::showRunControls(bool visible) {
    frames_.fraStatus->setVisible(visible);
    frames_.cmdTransmitCancel->setVisible(visible);
}

// mnuVersion_ is left out, so the version box stays available. Disabling mnuExit_ does not block
// the close box, which closeEvent handles.
void FrmVardomat::setRunMenusEnabled(bool enabled) {
    for (QAction* action :
         {mnuTransmit_, mnuUnyoSet_, mnuFileSet_, mnuCommSet_, mnuMinimum_, mnuExit_}) {
        action->setEnabled(enabled);
    }
}

bool FrmVardomat::minimiseChecked() const {
    return mnuMinimum_->isChecked();
}

void FrmVardomat::minimise() {
    showMinimized();
}

void FrmVardomat::closeAll() {
    // Set before close(), because closeEvent runs inside that call and would otherwise turn the
    // close into a stop request.
    closingAll_ = true;
    close();
}

void FrmVardomat::processPendingEvents() {
    // Clicks, Esc and close attempts waiting in the queue are handled inside this call, so hooks
    // such as cancel can run before it returns.
    QCoreApplication::processEvents();
}

void FrmVardomat::showFileName(const std::string& name) {
    frames_.lblFileName->setText(qText(name));
}

void FrmVardomat::changeEvent(QEvent* event) {
    // Minimising puts iconCaption_ in the title, and restoring brings mainCaption back.
    if (event->type() == QEvent::WindowStateChange) {
        setWindowTitle(qText(isMinimized() ? std::string_view(iconCaption_) : mainCaption));
    }
    QMainWindow::changeEvent(event);
}

void FrmVardomat::closeEvent(QCloseEvent* event) {
    // A run under way keeps the window: the attempt becomes the stop request, and the user closes
    // again once the run has ended.
    if (hooks.runUnderWay && hooks.runUnderWay() && !closingAll_) {
        event->ignore();
        callHook(hooks.cancel);
        return;
    }
    event->accept();
    // Closes the other top-level windows along with this one, which is skipped because it is
    // already closing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this) {
            window->close();
        }
    }
}

}  // namespace vdhost
