#pragma once

#include <cstdint>

#include "line_frame.h"
#include "line_reader.h"

namespace tlkdrv {

enum class AnswerScan {
    Answer,      // the box's answer is in `answer`
    LineError,   // the box answered 'E' (in `answer`): its UART saw our frame damaged
    Incomplete,  // no answer among the bytes so far: wait for more
};

// Takes frames off the front of what the line delivered until the answer of the box at address
// is found or more bytes are needed. Frames of other boxes and junk are dropped; `damaged` is set
// when a frame arrived with a bad check (the answer may still come whole) or the box answered 'E'.
AnswerScan scanForAnswer(LineReader& line, std::uint8_t address, LineFrame& answer, bool& damaged);

}  // namespace tlkdrv
