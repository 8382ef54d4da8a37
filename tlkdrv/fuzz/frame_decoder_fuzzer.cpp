// Feeds arbitrary line bytes through the frame and block decoders the way the host's read loop
// does: parse one whole item or wait, dropping what each status says. Checks that every decode
// keeps inside the buffer and that whatever decodes encodes back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "frame_payloads.h"
#include "line_frame.h"
#include "ymodem_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> rest(data, size);
    while (!rest.empty()) {
        tlkdrv::LineFrame frame;
        std::size_t used = 0;
        auto status = tlkdrv::decodeFrame(rest, frame, used);
        if (used > rest.size()) {
            std::abort();
        }
        if (status == tlkdrv::DecodeStatus::Ok) {
            auto again = tlkdrv::encodeFrame(frame);
            if (!std::equal(again.begin(), again.end(), rest.begin())) {
                std::abort();
            }
            tlkdrv::decodeAnnounce(frame.payload);
            tlkdrv::decodeJobSize(frame.payload);
            tlkdrv::decodeLineErrors(frame.payload);
        }
        if (status == tlkdrv::DecodeStatus::Incomplete) {
            break;
        }
        rest = rest.subspan(used);
    }
    tlkdrv::YmodemBlock block;
    std::size_t used = 0;
    if (tlkdrv::decodeBlock(std::span(data, size), block, used) == tlkdrv::BlockStatus::Ok) {
        auto again = tlkdrv::encodeBlock(block.number, block.data);
        if (used != again.size() || !std::equal(again.begin(), again.end(), data)) {
            std::abort();
        }
        tlkdrv::decodeHeaderData(block.data);
    }
    return 0;
}
