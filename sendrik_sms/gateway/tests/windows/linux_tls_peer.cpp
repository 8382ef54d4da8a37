#include "linux_tls_peer.h"

#include <array>
#include <sstream>
#include <stdexcept>

#include "wine_host.h"

namespace gateway_test {
namespace {

using sendrik::gateway::sockets::Handle;
using sendrik::gateway::sockets::kNoHandle;
namespace sockets = sendrik::gateway::sockets;

// Making its certificates takes the peer about a second; this only bounds a peer that hangs.
constexpr int kReportWaitMilliseconds = 60000;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("the Linux TLS peer: " + what);
}

Handle loopbackListener(int& port) {
    const Handle listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    int size = sizeof address;
    if (listener == kNoHandle || ::bind(listener, generic, size) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, generic, &size) != 0) {
        fail("no loopback listener: " + sockets::errorText(sockets::lastError()));
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Wine gives no handle of a Linux process it starts; the peer's end is its own business.
void startPeer(int controlPort) {
    std::string command = windowsPathOf(GATEWAY_TEST_NODE) + " " + GATEWAY_TEST_TLS_PEER + " " +
                          std::to_string(controlPort);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        fail("cannot start " + command + ": error " + std::to_string(GetLastError()));
    }
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
    if (process.hThread != nullptr) CloseHandle(process.hThread);
}

}  // namespace

LinuxTlsPeer::LinuxTlsPeer() {
    sockets::startUp();
    int controlPort = 0;
    const Handle listener = loopbackListener(controlPort);
    startPeer(controlPort);
    WSAPOLLFD waiter{listener, POLLIN, 0};
    const int ready = WSAPoll(&waiter, 1, kReportWaitMilliseconds);
    if (ready == 1) control_ = ::accept(listener, nullptr, nullptr);
    const int error = sockets::lastError();
    closesocket(listener);
    if (control_ == kNoHandle) {
        fail(ready == 0 ? "it did not connect" : "no connection: " + sockets::errorText(error));
    }
    readReport();
}

LinuxTlsPeer::~LinuxTlsPeer() {
    closesocket(control_);
}

void LinuxTlsPeer::readReport() {
    std::string report;
    std::array<char, 4096> buffer{};
    while (report.find("ready\n") == std::string::npos) {
        WSAPOLLFD waiter{control_, POLLIN, 0};
        if (WSAPoll(&waiter, 1, kReportWaitMilliseconds) != 1) fail("it reported nothing");
        const int got = ::recv(control_, buffer.data(), static_cast<int>(buffer.size()), 0);
        if (got <= 0) fail("it ended before it was ready: " + report);
        report.append(buffer.data(), static_cast<std::size_t>(got));
    }
    std::istringstream lines(report);
    std::string name, value;
    while (lines >> name && name != "ready" && lines >> value) {
        if (name == "folder") {
            folder_ = windowsPathOf(value);
        } else {
            ports_[name] = std::stoi(value);
        }
    }
}

int LinuxTlsPeer::port(const std::string& server) const {
    const auto found = ports_.find(server);
    if (found == ports_.end()) fail("it has no server " + server);
    return found->second;
}

std::string LinuxTlsPeer::file(const std::string& name) const {
    return folder_ + "\\" + name;
}

}  // namespace gateway_test
