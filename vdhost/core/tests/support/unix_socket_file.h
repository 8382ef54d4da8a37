#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace vdhost::testing {

// A bound UNIX socket at path: opening it as a file fails with ENXIO ("no such device or address")
// even for root, which makes a real device-unavailable failure.
class UnixSocketFile {
  public:
    explicit UnixSocketFile(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (fd_ < 0 || name.size() >= sizeof(address.sun_path)) {
            throw std::runtime_error("cannot make a socket file");
        }
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("cannot bind the socket file");
        }
    }
    ~UnixSocketFile() { ::close(fd_); }
    UnixSocketFile(const UnixSocketFile&) = delete;
    UnixSocketFile& operator=(const UnixSocketFile&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace vdhost::testing
