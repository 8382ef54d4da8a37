/*
 * Opens a TCP listener on the loopback address at a port the system picks, so that test servers
 * running in parallel do not collide.
 */
#include "loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace sendrik::testing_support {

LoopbackListener ListenOnLoopback(int backlog, const std::string& peer) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zeroed structure, which makes bind choose a free one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order matters: getsockname can report the chosen port only after bind.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A failed socket call leaves nothing to close.
        if (listener >= 0) ::close(listener);
        throw std::runtime_error("the " + peer + " could not listen");
    }
    return {listener, ntohs(address.sin_port)};
}

}  // namespace sendrik::testing_support
