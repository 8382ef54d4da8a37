#pragma once

// The few socket calls the SMPP transport makes, named once for POSIX sockets and once for
// Winsock, so that the transport's waiting and its deadlines are one piece of code. Every socket
// made here is non-blocking for its whole life: waits are polls with a time-out.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <poll.h>
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sendrik::gateway::sockets {

#ifdef _WIN32
using Handle = SOCKET;
using PollEntry = WSAPOLLFD;
#else
using Handle = int;
using PollEntry = pollfd;
#endif
// What socket() and accept() give for none, on both.
inline const Handle kNoHandle = static_cast<Handle>(-1);

// Loads the socket library once per process (Winsock); nothing on POSIX.
void startUp();

// The last call's error code, and what it means in words.
int lastError();
std::string errorText(int code);
// What a failed getaddrinfo returned, in words.
std::string resolveErrorText(int code);
// The last call failed only because it would have had to wait, or was interrupted by a signal.
bool lastWouldBlock();
bool lastInterrupted();
// The last connect() goes on in the background.
bool lastConnectPending();

// A non-blocking stream socket that child processes do not inherit, or kNoHandle.
Handle openStream(const addrinfo& address);
void closeHandle(Handle handle);
// Sends every small request at once instead of waiting to gather more.
void sendWithoutDelay(Handle handle);
// The error a background connect() ended with, 0 when it connected.
int pendingError(Handle handle);

// Waits for the events until the time-out (milliseconds): the count of ready entries, 0 when
// none was ready in time, negative on an error.
int poll(std::span<PollEntry> entries, int timeoutMilliseconds);
// Writes and reads without waiting and without a signal for a closed peer: the count, or
// negative on an error (lastWouldBlock() when nothing could go or nothing was there).
long sendSome(Handle handle, std::span<const std::uint8_t> octets);
long receiveSome(Handle handle, std::span<std::uint8_t> into);

// The handle as a number for ITransport::descriptor(); Winsock's handles fit in an int.
int asDescriptor(Handle handle);
Handle fromDescriptor(int descriptor);

}  // namespace sendrik::gateway::sockets
