#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "line_reader.h"

namespace tlkdrv {

struct TransferOptions {
    int blockTimeoutMs = 3000;  // wait for a block, an answer or the receiver's start
    int retries = 3;            // repeats of one block (or one start request) before giving up
    // Told the name of each file as it starts, and the payload bytes of each block accepted.
    std::function<void(const std::string& name)> onFile;
    std::function<void(std::uint64_t bytes)> onBytes;
    // A name received a second time in the same batch is joined to its first copy (the file then
    // holds both, in the order received) instead of replacing it: a host that appends what it
    // receives must not lose the first.
    bool joinRepeatedNames = false;
};

enum class TransferOutcome { Done, Stopped, Failed };

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Done;
    std::uint16_t errorWord = 0;     // HST_ERR_* bits of the cause when Failed
    std::vector<std::string> files;  // names completely moved, in order
};

struct OutgoingFile {
    std::filesystem::path path;
    std::string name;  // as announced in block 0
};

// Receives one YMODEM batch into directory. Names are checked before anything is written; each
// file is written under a temporary name and renamed when complete.
TransferResult receiveBatch(LineReader& line, const std::filesystem::path& directory,
                            const TransferOptions& options);

// Sends the files as one YMODEM batch, 1K blocks (a tail of up to 128 bytes in a small block).
TransferResult sendBatch(LineReader& line, const std::vector<OutgoingFile>& files,
                         const TransferOptions& options);

}  // namespace tlkdrv
