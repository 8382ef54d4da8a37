/*
 * Opens a pseudo-terminal pair that is raw from the start, throws if that fails, and marks both
 * descriptors close-on-exec with fcntl, since openpty takes no flag for it.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tlkdrv {

PtyPair::PtyPair() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&controller_, &peer_, name, &raw, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    fcntl(controller_, F_SETFD, FD_CLOEXEC);
    fcntl(peer_, F_SETFD, FD_CLOEXEC);
    device_ = name;
}

PtyPair::~PtyPair() {
    ::close(controller_);
    ::close(peer_);
}

}  // namespace tlkdrv
