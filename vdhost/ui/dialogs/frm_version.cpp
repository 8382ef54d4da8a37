#include "dialogs/frm_version.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "dialogs/version_text.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr int clientWidth = 4305;
constexpr TwipsRect imagePlace{120, 240, 615, 615};
// What the labels keep free before the window's right edge.
constexpr int rightMargin = 120;
constexpr TwipsRect okPlace{1560, 1080, 1215, 375};

struct LabelPlace {
    int left;
    int top;
};
constexpr std::array<LabelPlace, 2> labelPlaces = {LabelPlace{1845, 240}, LabelPlace{1860, 600}};

}  // namespace

FrmVersion::FrmVersion(QWidget* mainWindow) : DialogFrame(mainWindow, clientWidth, 1605) {
    setWindowTitle(fromTableText(productName));
    imgVersion_ = new QLabel(this);
    imgVersion_->setObjectName(QStringLiteral("imgVersion"));
    place(*imgVersion_, imagePlace);
    imgVersion_->setPixmap(windowIcon().pixmap(imgVersion_->size()));

    const std::array<QString, 2> texts = {QString::fromStdString(versionTitle()),
                                          QString::fromStdString(versionLabel(hostVersion()))};
    int widthNeeded = clientWidth;
    for (int i = 0; i < 2; ++i) {
        lblVersion_[i] = new QLabel(this);
        lblVersion_[i]->setObjectName(QStringLiteral("lblVersion(%1)").arg(i));
        lblVersion_[i]->setAlignment(Qt::AlignHCenter);
        const int width =
            placeLabel(*lblVersion_[i], texts[i], labelPlaces[i].left, labelPlaces[i].top);
        widthNeeded = std::max(widthNeeded, labelPlaces[i].left + width + rightMargin);
    }
    // The layout was drawn for "MS Sans Serif"; where a wider face stands in for it, the window
    // widens rather than cut the product's name off.
    setClientWidthTwips(widthNeeded);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    place(*cmdOK_, okPlace);
    // Esc rejects the dialog, which closes it just as OK does.
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    centreOnMainWindow();
}

}  // namespace vdhost
