/*
 * Puts the gateway's socket operations straight onto POSIX system calls. A failing call leaves its
 * reason in errno, so a caller has to ask lastError or one of the other last... functions before a
 * further call can overwrite it. Sockets are opened non-blocking, so waiting takes place in poll.
 */
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sendrik/gateway/socket_calls.h"

namespace sendrik::gateway::sockets {

void startUp() {}

int lastError() {
    return errno;
}

std::string errorText(int code) {
    return std::strerror(code);
}

std::string resolveErrorText(int code) {
    return gai_strerror(code);
}

bool lastWouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

bool lastInterrupted() {
    return errno == EINTR;
}

bool lastConnectPending() {
    return errno == EINPROGRESS;
}

Handle openStream(const addrinfo& address) {
    // Both flags go in with the creating call, so no other thread can fork and exec while the
    // descriptor is still inheritable.
    return ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                    address.ai_protocol);
}

void closeHandle(Handle handle) {
    ::close(handle);
}

void sendWithoutDelay(Handle handle) {
    int on = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int pendingError(Handle handle) {
    int error = 0;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it, so a second call would report 0.
    getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size);
    return error;
}

int poll(std::span<PollEntry> entries, int timeoutMilliseconds) {
    return ::poll(entries.data(), entries.size(), timeoutMilliseconds);
}

long sendSome(Handle handle, std::span<const std::uint8_t> octets) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    return ::send(handle, octets.data(), octets.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

long receiveSome(Handle handle, std::span<std::uint8_t> into) {
    return ::recv(handle, into.data(), into.size(), MSG_DONTWAIT);
}

int asDescriptor(Handle handle) {
    return handle;
}

Handle fromDescriptor(int descriptor) {
    return descriptor;
}

}  // namespace sendrik::gateway::sockets
