/*
 * Joins the program's arguments with single blanks into one text, empty without arguments, and
 * recognises AUTO in either letter case.
 */
#include "vdhost/command_line.h"

#include "app_support/ascii_case.h"

namespace vdhost {

std::string commandLineText(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        text += (i == 0 ? "" : " ") + arguments[i];
    }
    return text;
}

bool isAutoCommand(std::string_view text) {
    return app_support::equalsIgnoringAsciiCase(text, "AUTO");
}

}  // namespace vdhost
