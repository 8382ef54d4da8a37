#include "stop_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tlkdrv {

StopWake::StopWake() {
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
        fds_[0] = fds_[1] = -1;
    }
}

StopWake::~StopWake() {
    for (int fd : fds_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void StopWake::notify() const {
    if (fds_[1] < 0) {
        return;
    }
    int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake: nothing is lost when this write fails.
    [[maybe_unused]] ssize_t written = ::write(fds_[1], &byte, 1);
    errno = saved;
}

StopWake::Waitable StopWake::waitable() const {
    return fds_[0];
}

void StopWake::drain(Waitable readFd) {
    char bytes[64];
    while (::read(readFd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace tlkdrv
