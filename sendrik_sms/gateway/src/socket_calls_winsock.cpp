#include <algorithm>
#include <mutex>

// Winsock brings windows.h, after itself as it must.
#include "sendrik/gateway/socket_calls.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway::sockets {
namespace {

// Winsock counts in int; a larger request is sent in parts, as a short write is anyway.
int partOf(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, 1 << 30));
}

}  // namespace

void startUp() {
    // Never undone: the library stays loaded until the process ends, as sockets may be open
    // until then.
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        if (const int code = WSAStartup(MAKEWORD(2, 2), &data); code != 0) {
            throw GatewayError("cannot start Windows sockets: " + errorText(code));
        }
    });
}

int lastError() {
    return WSAGetLastError();
}

std::string errorText(int code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words(text != nullptr ? text : "", length);
    LocalFree(text);
    // Windows ends its texts with a full stop and a line break; the transport's own texts go on.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.' ||
                              words.back() == ' ')) {
        words.pop_back();
    }
    if (words.empty()) return "Windows socket error " + std::to_string(code);
    return words + " (" + std::to_string(code) + ")";
}

std::string resolveErrorText(int code) {
    return errorText(code);
}

bool lastWouldBlock() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

bool lastInterrupted() {
    return WSAGetLastError() == WSAEINTR;
}

bool lastConnectPending() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

Handle openStream(const addrinfo& address) {
    const Handle handle = WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol,
                                     nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET) return handle;
    u_long nonBlocking = 1;
    if (ioctlsocket(handle, FIONBIO, &nonBlocking) != 0) {
        closesocket(handle);
        return INVALID_SOCKET;
    }
    return handle;
}

void closeHandle(Handle handle) {
    closesocket(handle);
}

void sendWithoutDelay(Handle handle) {
    BOOL on = TRUE;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

int pendingError(Handle handle) {
    int error = 0;
    int size = sizeof error;
    getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    return error;
}

int poll(std::span<PollEntry> entries, int timeoutMilliseconds) {
    return WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), timeoutMilliseconds);
}

long sendSome(Handle handle, std::span<const std::uint8_t> octets) {
    return ::send(handle, reinterpret_cast<const char*>(octets.data()), partOf(octets.size()), 0);
}

long receiveSome(Handle handle, std::span<std::uint8_t> into) {
    return ::recv(handle, reinterpret_cast<char*>(into.data()), partOf(into.size()), 0);
}

int asDescriptor(Handle handle) {
    return static_cast<int>(handle);
}

Handle fromDescriptor(int descriptor) {
    return static_cast<Handle>(descriptor);
}

}  // namespace sendrik::gateway::sockets
