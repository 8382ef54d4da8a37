#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "sendrik/code_page.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// The first three fields of a list line, as views into the line.
struct ListFields {
    static constexpr std::size_t kUsed = 3;

    std::array<std::string_view, kUsed> Field;
    std::size_t Count = 0;  // fields found, at most kUsed
    // Index in `line` (the line the fields were split from) where the message
    // begins: right after the "," that ends the third field, or one past the
    // line's end when the third field ends the line or is missing. Skipped "="
    // and dropped empty fields in front do not move it.
    std::size_t MessageStart(std::string_view line) const;
};

// Splits a line at "," the way the list has always been read: before each
// field every "=", CR and LF is skipped; a single or double quote opens a
// stretch in which "," does not end the field, closed by the same quote, and
// the quotes stay in the field; a multi-byte character is stepped over whole;
// a CR or LF outside quotes ends a field too; an empty field is not
// produced, so later fields move up. Every other byte,
// blanks and NUL included, belongs to the field. Stops after three fields,
// which are all the list uses.
ListFields SplitListLine(std::string_view line, CodePage codePage);

// Message width in bytes.
constexpr std::size_t kMessageWidth = 80;

// The message of a line: FixedWidth(line, messageStart + 1, 80), 80 bytes (79
// when the line ends right after its third field), except that a multi-byte character
// that would straddle the last byte is left out and its bytes filled with
// spaces, so the message keeps its width and never carries half a character.
MessageText CutMessage(std::string_view line, std::size_t messageStart, CodePage codePage);

// The text without bytes of 0x20 or below at either end.
std::string_view TrimControls(std::string_view text);

}  // namespace sendrik
