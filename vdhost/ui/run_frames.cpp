/*
 * Creates the widgets of the run display at fixed places given in twips and returns pointers to
 * them in a RunFrames. One builder per frame makes the frame, then its grey panel or labels as
 * children, so child places count from the parent's corner. The frames and the Cancel button start
 * hidden, and captions are left empty for the window to fill. The Qt parents own the widgets;
 * RunFrames only points to them.
 */
#include "run_frames.h"

#include <QString>

namespace vdhost {
namespace {

constexpr std::uint32_t framePanel = 0x00C00000;   // dark blue
constexpr std::uint32_t frameBorder = 0x00FF0000;  // blue
constexpr std::uint32_t lightGrey = 0x00C0C0C0;
constexpr std::uint32_t legendPanel = 0x00800000;
constexpr std::uint32_t legendBlue = 0x00FF9966;
constexpr std::uint32_t scaleFill = 0x0000FFFF;  // yellow
constexpr std::uint32_t white = 0x00FFFFFF;

// Gives the colour as #rrggbb, the form style sheets take.
QString css(std::uint32_t colour) {
    return layoutColour(colour).name();
}

QFrame* frame(QWidget* parent, const char* name, const QRect& place) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(place);
    // The #name selector keeps background and border to this frame; a bare rule would pass to its
    // child widgets too.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                         .arg(QString::fromLatin1(name), css(framePanel), css(frameBorder)));
    f->hide();
    return f;
}

QWidget* panel(QWidget* parent, const QRect& place, std::uint32_t colour) {
    auto* p = new QWidget(parent);
    p->setGeometry(place);
    // A plain child widget does not paint its palette background unless this is set.
    p->setAutoFillBackground(true);
    QPalette palette = p->palette();
    palette.setColor(QPalette::Window, layoutColour(colour));
    p->setPalette(palette);
    return p;
}

// Text is black unless a colour is given. The transparent background lets the panel, or the
// progress bar, show through.
QLabel* label(QWidget* parent, const QString& name, const QRect& place,
              std::uint32_t textColour = 0) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(css(textColour)));
    return l;
}

// Joins name and number, as in lblTransmit_3, so each label of a group can be found by its own
// object name.
QString indexed(const char* name, int k) {
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(k);
}

void buildStatus(RunFrames& f, QWidget* parent, const TwipsScale& px) {
    f.fraStatus = frame(parent, "fraStatus", px.rect({120, 120, 5175, 1575}));
    // The controls sit on the grey panel, whose own place is 240,240 inside the frame.
    QWidget* grey = panel(f.fraStatus, px.rect({240, 240, 4695, 1095}), lightGrey);
    // Places are written relative to the frame and shifted by the panel's own offset: a value
    // label at 1800 lands at 1560 within the panel, and the three rows at 0, 360 and 720.
    const int origin = 240;
    // Addresses of the members, so that the loop can fill each one with its new label.
    const std::array<QLabel**, 3> values{&f.lblStatus, &f.lblKind, &f.lblID};
    const std::array<const char*, 3> valueNames{"lblStatus", "lblKind", "lblID"};
    for (int k = 0; k < 3; ++k) {
        const int top = 240 + 360 * k - origin;
        f.lblTransmit[k] =
            label(grey, indexed("lblTransmit", k), px.rect({240 - origin, top, 1215, 315}));
        QLabel* colon =
            label(grey, indexed("lblCollon", k), px.rect({1560 - origin, top, 135, 315}));
        colon->setText(QStringLiteral(":"));
        *values[k] = label(grey, QString::fromLatin1(valueNames[k]),
                           px.rect({1800 - origin, top, 3135, 315}));
    }
}

void buildScale(RunFrames& f, QWidget* parent, const TwipsScale& px) {
    f.fraScale = frame(parent, "fraScale", px.rect({120, 1920, 5175, 855}));
    // lblTransmit is shared by the builders: 0 to 2 are the status rows, 3 to 5 the headings of
    // the other frames and 6 to 8 the legend. The window assigns captions by these numbers.
    f.lblTransmit[3] =
        label(f.fraScale, indexed("lblTransmit", 3), px.rect({240, 0, 1575, 240}), white);
    f.lblFileName =
        label(f.fraScale, QStringLiteral("lblFileName"), px.rect({1920, 0, 3015, 240}), white);
    f.picScale = panel(f.fraScale, px.rect({240, 240, 4695, 375}), lightGrey);
    f.picScale->setObjectName(QStringLiteral("picScale"));
    f.shpScale = new QFrame(f.picScale);
    f.shpScale->setObjectName(QStringLiteral("shpScale"));
    f.shpScale->setStyleSheet(QStringLiteral("background: %1;").arg(css(scaleFill)));
    // Starts with no width; showPercent later widens it within picScale.
    f.shpScale->setGeometry(0, 0, 0, f.picScale->height());
    // Created after shpScale and therefore stacked above it, so the percentage stays readable over
    // the yellow fill.
    f.lblScale = label(f.picScale, QStringLiteral("lblScale"), f.picScale->rect());
    f.lblScale->setAlignment(Qt::AlignCenter);
    QFont font = f.lblScale->font();
    font.setPointSize(12);
    f.lblScale->setFont(font);
}

void buildErrorInfo(RunFrames& f, QWidget* parent, const TwipsScale& px) {
    f.fraErrorInfo = frame(parent, "fraErrorInfo", px.rect({120, 3000, 5175, 855}));
    f.lblTransmit[4] =
        label(f.fraErrorInfo, indexed("lblTransmit", 4), px.rect({240, 0, 2655, 240}), white);
    QWidget* grey = panel(f.fraErrorInfo, px.rect({240, 240, 4695, 375}), lightGrey);
    f.lblErrorInfo = label(grey, QStringLiteral("lblErrorInfo"), grey->rect());
}

void buildConnectionList(RunFrames& f, QWidget* parent, const TwipsScale& px) {
    f.fraConnectionList = frame(parent, "fraConnectionList", px.rect({5520, 120, 3135, 5055}));
    f.lblTransmit[5] =
        label(f.fraConnectionList, indexed("lblTransmit", 5), px.rect({240, 0, 2655, 240}), white);
    for (int k = 0; k < htLabelCount; ++k) {
        QLabel* l = label(f.fraConnectionList, indexed("lblHandyID", k), px.rect(htLabelPlace(k)));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        // Drops the style sheet that label() set, because it would override the palette. The
        // background below and the text colours set later by showTerminalLabel both depend on the
        // palette.
        l->setStyleSheet(QString());
        QPalette palette = l->palette();
        palette.setColor(QPalette::Window, layoutColour(lightGrey));
        l->setPalette(palette);
        f.lblHandyID[k] = l;
    }
    // "Done" is written in a light blue: the labels' blue on the navy panel reads at 1.9:1 only,
    // this one at 5.8:1 and still says blue.
    const std::array<std::uint32_t, 3> legendColours{white, legendBlue, 0x000000FF};
    for (int i = 0; i < 3; ++i) {
        QLabel* l = label(f.fraConnectionList, indexed("lblTransmit", 6 + i),
                          px.rect({240, 4080 + 240 * i, 2655, 255}), legendColours[i]);
        // Replaces the transparent style from label() with an opaque legend background.
        l->setStyleSheet(QStringLiteral("color: %1; background: %2; border: none;")
                             .arg(css(legendColours[i]), css(legendPanel)));
        f.lblTransmit[6 + i] = l;
    }
}

}  // namespace

QRect TwipsScale::rect(const TwipsRect& place) const {
    return {(*this)(place.left), (*this)(place.top), (*this)(place.width), (*this)(place.height)};
}

// The low byte is red, the next green and the third blue, the reverse of the usual RGB notation:
// 0x0000FFFF is yellow and 0x000000FF is red.
QColor layoutColour(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

RunFrames buildRunFrames(QWidget* parent, const TwipsScale& px) {
    RunFrames f;
    buildStatus(f, parent, px);
    buildScale(f, parent, px);
    buildErrorInfo(f, parent, px);
    buildConnectionList(f, parent, px);
    // Sits directly on the parent, outside the frames, so it is shown and hidden by itself.
    f.cmdTransmitCancel = new QPushButton(parent);
    f.cmdTransmitCancel->setObjectName(QStringLiteral("cmdTransmitCancel"));
    f.cmdTransmitCancel->setGeometry(px.rect({3480, 4440, 1695, 735}));
    QFont font = f.cmdTransmitCancel->font();
    font.setPointSize(12);
    f.cmdTransmitCancel->setFont(font);
    f.cmdTransmitCancel->hide();
    return f;
}

}  // namespace vdhost
