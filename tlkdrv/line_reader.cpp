/*
 * Collects bytes from the transport into one buffer for the parsers, waiting in short slices.
 * Between slices it runs the tick and looks at the stop flag, so both work during a long wait.
 */
#include "line_reader.h"

#include <algorithm>

namespace tlkdrv {

void LineReader::setTick(std::function<void()> tick) {
    tick_ = std::move(tick);
    nextTick_ = Deadline(kTickMs);
}

WaitResult LineReader::more(const Deadline& until) {
    std::uint8_t chunk[2048];
    while (true) {
        // The tick comes before the stop check, so a stop it requests ends this same pass without
        // another read.
        if (tick_ && nextTick_.passed()) {
            nextTick_ = Deadline(kTickMs);
            tick_();
        }
        if (stop_.load()) {
            return WaitResult::Stopped;
        }
        int left = until.leftMs();
        if (left <= 0) {
            return WaitResult::Timeout;
        }
        int slice = std::min(left, kSliceMs);
        if (tick_) {
            slice = std::min(slice, nextTick_.leftMs());
        }
        long got = transport_.read(chunk, slice);
        if (got < 0) {
            return WaitResult::Failed;
        }
        if (got > 0) {
            if (buffer_.size() + static_cast<std::size_t>(got) > kMaxBuffered) {
                // Nothing here parses that much; the oldest bytes are junk the parser skips.
                buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(got));
            }
            // The size stays bounded: with 16000 bytes held and 1000 new, the oldest 1000 went
            // first.
            buffer_.insert(buffer_.end(), chunk, chunk + got);
            return WaitResult::Ok;
        }
    }
}

void LineReader::purge(int quietMs, int limitMs) {
    Deadline limit(limitMs);
    // Each arrival starts a new quiet period, capped by the limit; a stop or failed read also ends
    // the loop, and the buffer is left empty.
    do {
        buffer_.clear();
    } while (more(Deadline(quietMs).capped(limit)) == WaitResult::Ok);
}

void LineReader::drop(std::size_t count) {
    buffer_.erase(buffer_.begin(),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(std::min(count, buffer_.size())));
}

}  // namespace tlkdrv
