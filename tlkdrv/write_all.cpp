/*
 * Calls write until the whole span has gone out, moving on by the count each call took, so short
 * writes are continued; an empty span gives true without a call.
 */
#include "write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tlkdrv {

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                ::poll(&out, 1, 100);
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tlkdrv
