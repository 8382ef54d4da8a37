#include "sendrik/list_line.h"

#include <algorithm>

namespace sendrik {
namespace {

bool SkippedBeforeField(char c) {
    return c == '=' || c == '\r' || c == '\n';
}
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// End of the field that begins at pos: the next "," outside a quoted stretch,
// or the end of the line.
std::size_t FieldEnd(std::string_view line, std::size_t pos, CodePage codePage) {
    // Holds the open quote, which only the same kind closes: in "it's, ok" neither the apostrophe
    // nor the comma ends anything. An unclosed quote takes the field on to the end of the line.
    char quote = '\0';
    while (pos < line.size()) {
        const char c = line[pos];
        if (quote == '\0' && (c == ',' || c == '\r' || c == '\n')) {
            break;
        }
        if (quote == '\0' && IsQuote(c)) {
            quote = c;
        } else if (c == quote) {
            quote = '\0';
        }
        pos += CharacterLength(codePage, line, pos);
    }
    return pos;
}

}  // namespace

std::size_t ListFields::MessageStart(std::string_view line) const {
    if (Count < kUsed) {
        return line.size() + 1;
    }
    const std::string_view& third = Field[kUsed - 1];
    return static_cast<std::size_t>(third.data() - line.data()) + third.size() + 1;
}

ListFields SplitListLine(std::string_view line, CodePage codePage) {
    ListFields fields;
    std::size_t pos = 0;
    while (pos < line.size() && fields.Count < ListFields::kUsed) {
        while (pos < line.size() && SkippedBeforeField(line[pos])) {
            ++pos;
        }
        const std::size_t end = FieldEnd(line, pos, codePage);
        if (end > pos) {
            fields.Field[fields.Count++] = line.substr(pos, end - pos);
        }
        pos = end + 1;  // the separator
    }
    return fields;
}

MessageText CutMessage(std::string_view line, std::size_t messageStart, CodePage codePage) {
    // The piece of the line padded with 80 spaces; shorter where the padded
    // line ends sooner.
    const std::size_t start = messageStart;
    const std::size_t padded = line.size() + kMessageWidth;
    // When the third field ends the line, start is one past its length and 79 of the 80 padding
    // spaces remain.
    if (start >= padded) {
        return {};
    }
    const std::size_t width = std::min(kMessageWidth, padded - start);
    std::size_t end = start;
    while (end < line.size()) {
        const std::size_t next = end + CharacterLength(codePage, line, end);
        // A character that would cross the width is left out and its place filled with spaces: of
        // three-byte characters 26 fit in 80 bytes, followed by two spaces.
        if (next > start + width) {
            break;
        }
        end = next;
    }
    std::array<char, kMessageWidth> bytes;
    const std::size_t taken = end > start ? end - start : 0;
    // The start may lie past the line's end; then nothing is taken, and the minimum keeps the
    // pointer within the line.
    std::copy_n(line.data() + std::min(start, line.size()), taken, bytes.begin());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(taken),
              bytes.begin() + static_cast<std::ptrdiff_t>(width), ' ');
    return MessageText(std::string_view(bytes.data(), width));
}

std::string_view TrimControls(std::string_view text) {
    // The cast keeps bytes above 0x7F from being trimmed as negative values.
    auto isControlOrBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isControlOrBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isControlOrBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace sendrik
