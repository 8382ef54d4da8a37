#include "stop_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tlkdrv {

StopPipe::StopPipe() {
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
        fds_[0] = fds_[1] = -1;
    }
}

StopPipe::~StopPipe() {
    for (int fd : fds_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void StopPipe::notify() const {
    if (fds_[1] < 0) {
        return;
    }
    int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake: nothing is lost when this write fails.
    [[maybe_unused]] ssize_t written = ::write(fds_[1], &byte, 1);
    errno = saved;
}

void StopPipe::drain(int readFd) {
    char bytes[64];
    while (::read(readFd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace tlkdrv
