#pragma once

#include <string>

namespace sendrik::testing_support {

// A socket listening on a port the system picked on 127.0.0.1, so that peers
// started by parallel tests never collide.
struct LoopbackListener {
    int socket = -1;
    int port = 0;
};

// Throws std::runtime_error ("the PEER could not listen") when it cannot.
LoopbackListener ListenOnLoopback(int backlog, const std::string& peer);

}  // namespace sendrik::testing_support
