#pragma once

#include <ostream>
#include <string_view>

namespace app_support {

// A message box for a run without a display (a scheduler, a service, CI): one line on the stream,
// "title: text", and nothing waits. A lone CR, which separates a box's two lines, becomes " / ",
// since on a terminal it would write the second line over the first.
void writeBoxLine(std::ostream& out, std::string_view title, std::string_view text);

}  // namespace app_support
