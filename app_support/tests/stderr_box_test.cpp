/*
 * Checks the exact characters that writeBoxLine puts on a string stream.
 */
#include "app_support/stderr_box.h"

#include <gtest/gtest.h>

#include <sstream>

namespace app_support {
namespace {

TEST(StderrBox, one_line_with_the_title_in_front) {
    std::ostringstream out;
    writeBoxLine(out, "VARDOMAT", "Open error\rCOM0");
    // LF and CRLF pass through unchanged; the line's own newline then follows the CRLF.
    writeBoxLine(out, "SendrikSMS", "two\nlines\r\n");
    EXPECT_EQ(out.str(), "VARDOMAT: Open error / COM0\nSendrikSMS: two\nlines\r\n\n");
}

}  // namespace
}  // namespace app_support
