/*
 * Writes a box's title and text to a stream, changing only carriage returns that no line feed
 * follows.
 */
#include "app_support/stderr_box.h"

#include <string>

namespace app_support {

void writeBoxLine(std::ostream& out, std::string_view title, std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The size test comes first, so a final CR is not compared with a character past the end.
        const bool loneCr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        line += loneCr ? std::string(" / ") : std::string(1, text[i]);
    }
    out << title << ": " << line << std::endl;
}

}  // namespace app_support
