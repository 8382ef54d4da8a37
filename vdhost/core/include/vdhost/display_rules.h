#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vdhost/text_table.h"

namespace vdhost {

// The display tables, filled once when the main window loads.
struct DisplayTables {
    std::array<std::string, 2> statusTexts;   // "Polling", "Transmitting"
    std::array<std::string, 3> jobTypeTexts;  // "AP Install", "Receive File", "Transmit File"
    std::array<std::string, 2> iconCaptions;  // "VARDOMAT", "POLLING"
    // White (waiting), blue (done), red (error end); 24-bit values with red in the low byte.
    std::array<std::uint32_t, 3> labelColours;
};

DisplayTables loadDisplayTables();

// The base number of the result text (800 + n) that the library's error word selects: the first
// set bit in the order 1, 2, 4, 8, 16, 256, 1024, 2048, 4096; none of them selects "Done".
int errorInfoTextBase(std::int16_t e);

// A caption that shows text exactly: every ampersand doubled, so that none marks an access key.
std::string literalCaption(std::string_view text);

// What a caption shows on screen: "&&" shows one ampersand, a single ampersand only marks the
// access key and is not shown.
std::string captionShown(std::string_view caption);

// The percentage the bar can show: a library that reports outside 0-100 is held at the nearest end.
std::int16_t percentShown(std::int16_t p);

// The percentage as the bar's text, "#0%" (45 gives "45%").
std::string percentText(std::int16_t p);

// The icon caption that goes with a percentage: "VARDOMAT - 45%".
std::string percentIconCaption(std::int16_t p);

// A place in twips: left, top, width, height.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

constexpr int htLabelCount = 16;

// Where HT label k (0-15) stands inside the connected-HT frame: two columns, even k on the left.
TwipsRect htLabelPlace(int k);

// Twips to pixels: 1440 twips to the logical inch, so 15 twips per pixel at 96 dpi.
int twipsToPixels(int twips, double logicalDpi);

// Pixels back to whole twips (a control that sized itself to its text), rounded to the nearest.
int pixelsToTwips(int pixels, double logicalDpi);

}  // namespace vdhost
