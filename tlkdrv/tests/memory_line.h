#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "transport.h"

namespace tlkdrv::testing {

// Two ends of a line held in memory. A fault hook on an end sees each write first and may
// change its bytes or drop it (return false), as a noisy or lossy line would.
class MemoryLine {
  public:
    using Fault = std::function<bool(std::vector<std::uint8_t>& bytes)>;

    class End : public Transport {
      public:
        bool write(std::span<const std::uint8_t> bytes) override {
            std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
            if (fault && !fault(copy)) {
                return true;
            }
            std::lock_guard guard(line_->lock_);
            peer_->queue_.insert(peer_->queue_.end(), copy.begin(), copy.end());
            line_->arrived_.notify_all();
            return true;
        }
        long read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            std::unique_lock guard(line_->lock_);
            line_->arrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                     [this] { return !queue_.empty(); });
            std::size_t count = std::min(buffer.size(), queue_.size());
            std::copy_n(queue_.begin(), count, buffer.begin());
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
            return static_cast<long>(count);
        }

        Fault fault;

      private:
        friend class MemoryLine;
        MemoryLine* line_ = nullptr;
        End* peer_ = nullptr;
        std::deque<std::uint8_t> queue_;
    };

    MemoryLine() {
        a.line_ = b.line_ = this;
        a.peer_ = &b;
        b.peer_ = &a;
    }

    End a;
    End b;

  private:
    std::mutex lock_;
    std::condition_variable arrived_;
};

// A fault that hits the first `count` 1K data blocks written (block 0 and answers pass).
inline MemoryLine::Fault onFirstBlocks(int count, bool drop) {
    return [left = count, drop](std::vector<std::uint8_t>& bytes) mutable {
        if (left > 0 && bytes.size() == 1029 && bytes[1] != 0) {
            --left;
            if (drop) {
                return false;
            }
            bytes[100] ^= 0x20;
        }
        return true;
    };
}

}  // namespace tlkdrv::testing
