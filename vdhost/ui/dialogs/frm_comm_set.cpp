/*
 * Shows the five line parameters as drop-down lists and carries them between the settings and the
 * screen. The constructor builds and fills the boxes once from the text table. Each showing turns
 * the offered settings into one index per list. OK reads the indexes back into a copy of those
 * settings and passes it to choose(), while Cancel goes through reject().
 */
#include "dialogs/frm_comm_set.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vdhost {
namespace {

constexpr int captionText = 400;
// Label i shows text 410 + i, so the five labels use 410 to 414.
constexpr int firstLabelText = 410;
constexpr int okText = 420;
constexpr int cancelText = 430;

struct ListPlace {
    int left;
    int top;  // of the label; its list stands 240 twips below
};
// Indexed by CommList, so reordering these entries moves a parameter on screen. The port list,
// entry 4, has its label at 2040 and its box at 2040 + 240 = 2280.
constexpr std::array<ListPlace, commListCount> listPlaces = {
    ListPlace{240, 240}, ListPlace{3240, 240}, ListPlace{240, 1080}, ListPlace{3240, 1080},
    ListPlace{240, 2040}};
constexpr int listOffset = 240;
constexpr int listWidth = 2535;
constexpr int listHeight = 360;
constexpr TwipsRect okPlace{6240, 480, 1575, 495};
constexpr TwipsRect cancelPlace{6240, 1200, 1575, 495};

}  // namespace

FrmCommSet::FrmCommSet(QWidget* mainWindow, const TextLookup& text)
    : SettingsDialog(mainWindow, 8010, 2850) {
    setWindowTitle(fromTableText(text(captionText)));
    for (int i = 0; i < commListCount; ++i) {
        const QString name = QStringLiteral("(%1)").arg(i);
        // The dialog is the parent of every control and deletes it; the member pointers own
        // nothing.
        lblTransmitSet_[i] = new QLabel(this);
        lblTransmitSet_[i]->setObjectName(QStringLiteral("lblTransmitSet") + name);
        placeLabel(*lblTransmitSet_[i], fromTableText(text(firstLabelText + i)), listPlaces[i].left,
                   listPlaces[i].top);
        dblCommPrm_[i] = new QComboBox(this);
        dblCommPrm_[i]->setObjectName(QStringLiteral("dblCommPrm") + name);
        place(*dblCommPrm_[i],
              {listPlaces[i].left, listPlaces[i].top + listOffset, listWidth, listHeight});
    }
    cmdTransmitSetOK_ = new QPushButton(fromTableText(text(okText)), this);
    cmdTransmitSetOK_->setObjectName(QStringLiteral("cmdTransmitSetOK"));
    cmdTransmitSetOK_->setDefault(true);
    place(*cmdTransmitSetOK_, okPlace);
    cmdTransmitSetCancel_ = new QPushButton(fromTableText(text(cancelText)), this);
    cmdTransmitSetCancel_->setObjectName(QStringLiteral("cmdTransmitSetCancel"));
    place(*cmdTransmitSetCancel_, cancelPlace);

    // Qt links tab stops in pairs, so each call has to start from the control where the previous
    // one ended.
    for (int i = 1; i < commListCount; ++i) {
        setTabOrder(dblCommPrm_[i - 1], dblCommPrm_[i]);
    }
    setTabOrder(dblCommPrm_.back(), cmdTransmitSetOK_);
    setTabOrder(cmdTransmitSetOK_, cmdTransmitSetCancel_);

    connect(cmdTransmitSetOK_, &QPushButton::clicked, this, &FrmCommSet::chooseSelection);
    connect(cmdTransmitSetCancel_, &QPushButton::clicked, this, &QDialog::reject);

    fillLists(text);
    centreOnMainWindow();
}

void FrmCommSet::showEvent(QShowEvent* event) {
    DialogFrame::showEvent(event);
    selectStoredValues();
    dblCommPrm_[comSpeedList]->setFocus();
}

// Runs once, after the boxes exist: addItem appends, so a second run would double every list.
void FrmCommSet::fillLists(const TextLookup& text) {
    const std::vector<std::vector<std::string>> lists = commListTexts(text);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (const std::string& entry : lists[i]) {
            dblCommPrm_[i]->addItem(fromTableText(entry));
        }
    }
}

void FrmCommSet::selectStoredValues() {
    const CommSelection selection = commSelection(offered());
    for (int i = 0; i < commListCount; ++i) {
        dblCommPrm_[i]->setCurrentIndex(selection[i]);
    }
}

void FrmCommSet::chooseSelection() {
    CommSelection selection{};
    for (int i = 0; i < commListCount; ++i) {
        selection[i] = dblCommPrm_[i]->currentIndex();
    }
    // Starting from the offered settings keeps the values that this dialog does not show.
    HostSettings settings = offered();
    storeCommSelection(selection, settings);
    choose(settings);
}

}  // namespace vdhost
