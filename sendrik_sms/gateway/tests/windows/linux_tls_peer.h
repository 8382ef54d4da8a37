#pragma once

#include <map>
#include <string>

#include "sendrik/gateway/socket_calls.h"

namespace gateway_test {

// The TLS servers of tls_peer.js, a Linux program that a test under wine starts itself (wine
// runs a Linux program as a Windows one starts it), with the certificates it made. The peer ends
// when this closes the connection it reports on, so it never outlives the test.
class LinuxTlsPeer {
  public:
    // Throws std::runtime_error when the peer cannot be started or does not report.
    LinuxTlsPeer();
    ~LinuxTlsPeer();
    LinuxTlsPeer(const LinuxTlsPeer&) = delete;
    LinuxTlsPeer& operator=(const LinuxTlsPeer&) = delete;

    // The port of one of the servers that tls_peer.js names.
    int port(const std::string& server) const;
    // The Windows name of a file in the peer's folder (ca.pem, stranger.pem, empty.pem).
    std::string file(const std::string& name) const;

  private:
    void readReport();

    sendrik::gateway::sockets::Handle control_ = sendrik::gateway::sockets::kNoHandle;
    std::map<std::string, int> ports_;
    std::string folder_;
};

}  // namespace gateway_test
