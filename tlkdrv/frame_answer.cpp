/*
 * Sifts what the line has buffered for one box's answer, a frame per pass; on Incomplete the
 * caller waits in LineReader::more and calls again.
 */
#include "frame_answer.h"

namespace tlkdrv {

AnswerScan scanForAnswer(LineReader& line, std::uint8_t address, LineFrame& answer, bool& damaged) {
    while (true) {
        std::size_t used = 0;
        DecodeStatus status = decodeFrame(line.buffer(), answer, used);
        // Dropped before the status is judged, so no pass decodes the same junk twice.
        line.drop(used);
        if (status == DecodeStatus::Ok && answer.address == address) {
            if (answer.command != frame::kLineError) {
                return AnswerScan::Answer;
            }
            damaged = true;
            return AnswerScan::LineError;
        }
        if (status == DecodeStatus::BadCheck) {
            damaged = true;
        } else if (status == DecodeStatus::Incomplete) {
            return AnswerScan::Incomplete;
        }
    }
}

}  // namespace tlkdrv
