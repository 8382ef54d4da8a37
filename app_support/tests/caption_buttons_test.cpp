/*
 * Checks the two translations of one set of caption buttons: into Motif hints and into Qt window
 * flags. Each row of the table runs through both tests, so the two translations are held to the
 * same buttons. The expected Motif masks are written out in the row, while the expected Qt flags
 * are read from the buttons themselves.
 */
#include "app_support/caption_buttons.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace app_support {
namespace {

// _MOTIF_WM_HINTS as X11 window managers read it.
constexpr std::uint32_t functionsGiven = 1;
constexpr std::uint32_t decorationsGiven = 2;
// Functions and decorations are separate fields that use the same bits for different things: 4 is
// move in the one and resizeHandles in the other. A constant is meaningful only in its own field.
constexpr std::uint32_t anyResize = 2;
constexpr std::uint32_t move = 4;
constexpr std::uint32_t minimiseFunction = 8;
constexpr std::uint32_t maximiseFunction = 16;
constexpr std::uint32_t closeFunction = 32;
constexpr std::uint32_t border = 2;
constexpr std::uint32_t resizeHandles = 4;
constexpr std::uint32_t title = 8;
constexpr std::uint32_t menu = 16;
constexpr std::uint32_t minimiseButton = 32;
constexpr std::uint32_t maximiseButton = 64;

// The two masks are compared whole, so a row must name every bit expected, including move, border
// and title, which stay even without buttons.
struct ButtonsCase {
    const char* name;
    CaptionButtons buttons;
    std::uint32_t functions;
    std::uint32_t decorations;
};

// GoogleTest prints the parameter of a failed test with this; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ButtonsCase& c) {
    return out << c.name;
}

class CaptionButtonsTest : public testing::TestWithParam<ButtonsCase> {};

TEST_P(CaptionButtonsTest, motif_hints_allow_exactly_the_buttons_and_never_resizing) {
    const ButtonsCase& c = GetParam();
    const MotifHints hints = motifHints(c.buttons);
    // Both parts are always given: without the functions a window manager allows everything.
    EXPECT_EQ(hints.flags, functionsGiven | decorationsGiven);
    EXPECT_EQ(hints.functions, c.functions);
    EXPECT_EQ(hints.decorations, c.decorations);
    // These two hold for every row whatever masks it expects, so a new row cannot bring resizing
    // in unnoticed.
    EXPECT_EQ(hints.functions & anyResize, 0U);
    EXPECT_EQ(hints.decorations & resizeHandles, 0U);
}

TEST_P(CaptionButtonsTest, window_flags_ask_for_a_title_and_exactly_the_buttons) {
    const ButtonsCase& c = GetParam();
    const Qt::WindowFlags flags = captionFlags(Qt::Dialog, c.buttons);
    // The window type and the hints share one value; adding hints must leave the type bits as they
    // were passed.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without this flag Qt adds its default title bar hints, and buttons that were not asked for
    // could appear.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.buttons.systemMenu);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.buttons.minimise);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.buttons.maximise);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.buttons.close);
}

// In the second row everything but maximise is set: the functions are 4 + 8 + 32 = 44 and the
// decorations 2 + 8 + 16 + 32 = 58. Close has a bit only among the functions and the menu only
// among the decorations, so a row that differs in one of them changes only one mask.
INSTANTIATE_TEST_SUITE_P(
    Windows, CaptionButtonsTest,
    testing::Values(ButtonsCase{"no_buttons_and_no_menu", {}, move, border | title},
                    ButtonsCase{"menu_minimise_and_close",
                                {true, true, false, true},
                                move | minimiseFunction | closeFunction,
                                border | title | menu | minimiseButton},
                    ButtonsCase{"menu_and_close",
                                {true, false, false, true},
                                move | closeFunction,
                                border | title | menu},
                    ButtonsCase{"every_button",
                                {true, true, true, true},
                                move | minimiseFunction | maximiseFunction | closeFunction,
                                border | title | menu | minimiseButton | maximiseButton}),
    [](const testing::TestParamInfo<ButtonsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_support
