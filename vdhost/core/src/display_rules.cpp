/*
 * Turns run values into what the window shows: texts, captions, percentages and label places. The
 * functions keep no state between calls. Text numbers here are base numbers, which hostText shifts
 * to the language of the build.
 */
#include "vdhost/display_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vdhost/host_line.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr int resultTextBase = 800;

// The bits of the error word with the result number each selects, in the order they are tested:
// a word with several bits set shows the first of them.
constexpr std::array<std::pair<std::int16_t, int>, 9> errorBits = {{
    {errorParity, 1},       // "Parity Error"
    {errorOverrun, 2},      // "Overrun Error"
    {errorFraming, 3},      // "Framing Error"
    {errorBufferFull, 12},  // "Buffer Full Error"
    {errorFatal, 4},        // "Fatal Error"
    {errorTimeOut, 5},      // "Time Out"
    {errorProtocol, 6},     // "Protocol Error"
    {errorTransfer, 11},    // "Transfer Error"
    {errorFileOpen, 7},     // "File Open Error"
}};

constexpr int twipsPerInch = 1440;

}  // namespace

DisplayTables loadDisplayTables() {
    DisplayTables tables;
    tables.statusTexts = {std::string(hostText(130)), std::string(hostText(131))};
    tables.jobTypeTexts = {std::string(hostText(140)), std::string(hostText(141)),
                           std::string(hostText(142))};
    tables.iconCaptions = {std::string(productName), std::string(pollingIconCaption)};
    tables.labelColours = {0x00FFFFFF, 0x00FF0000, 0x000000FF};
    return tables;
}

int errorInfoTextBase(std::int16_t e) {
    // With errorParity and errorTimeOut both set the answer is 801, as parity comes first in the
    // table; a word with none of the listed bits gives 800 itself.
    for (const auto& [bit, n] : errorBits) {
        if ((e & bit) != 0) {
            return resultTextBase + n;
        }
    }
    return resultTextBase;
}

// Doubles each "&", which a caption would otherwise take as the mark of an access key: "A&B"
// becomes "A&&B".
std::string literalCaption(std::string_view text) {
    std::string caption;
    caption.reserve(text.size());
    for (const char c : text) {
        caption += c;
        if (c == '&') {
            caption += '&';
        }
    }
    return caption;
}

// Undoes literalCaption and drops access key marks: "A&&B" gives "A&B", "&File" gives "File", and
// a single "&" at the end disappears.
std::string captionShown(std::string_view caption) {
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            // Steps over the second "&" of the pair, which would otherwise be examined again as
            // the start of a new one.
            ++i;
        }
    }
    return shown;
}

std::int16_t percentShown(std::int16_t p) {
    // Values outside the range are pulled to its ends: -5 shows as 0 and 130 as 100. percentText
    // does not do this itself.
    return std::clamp<std::int16_t>(p, 0, 100);
}

std::string percentText(std::int16_t p) {
    return std::to_string(p) + "%";
}

std::string percentIconCaption(std::int16_t p) {
    return std::string(productName) + " - " + percentText(p);
}

// Labels fill two columns row by row, even k on the left. For k = 3 the row is 3 / 2 = 1, so the
// label sits at left 1680, top 240 + 480 = 720.
TwipsRect htLabelPlace(int k) {
    constexpr int leftColumn = 240;
    constexpr int rightColumn = 1680;
    constexpr int firstTop = 240;
    constexpr int rowStep = 480;
    return TwipsRect{k % 2 == 0 ? leftColumn : rightColumn, firstTop + rowStep * (k / 2), 1215,
                     255};
}

int twipsToPixels(int twips, double logicalDpi) {
    // At 96 dpi, 240 twips are 240 * 96 / 1440 = 16 pixels. Halves round away from zero, so
    // converting there and back may not restore the exact twips.
    return static_cast<int>(std::lround(twips * logicalDpi / twipsPerInch));
}

int pixelsToTwips(int pixels, double logicalDpi) {
    return static_cast<int>(std::lround(pixels * twipsPerInch / logicalDpi));
}

}  // namespace vdhost
