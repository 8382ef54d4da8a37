#include "sendrik/progress_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sendrik {
namespace {

bool TerminalClearsToEnd() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

#ifndef _WIN32
// A terminal or a pipe opened again, non-blocking; -1 for anything else (a
// file never blocks) or when it cannot be opened.
int OpenNonBlocking(int fd) {
    std::string path;
    struct stat status {};
    if (isatty(fd) == 1) {
        const char* name = ttyname(fd);
        if (name != nullptr) path = name;
    } else if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    if (path.empty()) return -1;
    return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool Writable(int fd) {
    pollfd ready{fd, POLLOUT, 0};
    return poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}
#endif

}  // namespace

OutputResult StreamOutput::Write(std::string_view text) {
    out_ << text;
    out_.flush();
    return out_ ? OutputResult::Written : OutputResult::Failed;
}

#ifdef _WIN32

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd), clearsToEnd_(TerminalClearsToEnd()) {}

DescriptorOutput::~DescriptorOutput() = default;

OutputResult DescriptorOutput::Write(std::string_view text) {
    const int written = _write(fd_, text.data(), static_cast<unsigned>(text.size()));
    return written < 0 ? OutputResult::Failed : OutputResult::Written;
}

int DescriptorOutput::Columns() const {
    return 0;
}

#else

DescriptorOutput::DescriptorOutput(int fd)
    : fd_(fd), own_(OpenNonBlocking(fd)), clearsToEnd_(TerminalClearsToEnd()) {}

DescriptorOutput::~DescriptorOutput() {
    if (own_ >= 0) close(own_);
}

// Without a description of its own the descriptor is written only when it
// can take more; a line of a hundred bytes then fits.
OutputResult DescriptorOutput::Write(std::string_view text) {
    const int fd = own_ >= 0 ? own_ : fd_;
    if (own_ < 0 && !Writable(fd)) return OutputResult::Dropped;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return OutputResult::Dropped;
        } else {
            return OutputResult::Failed;
        }
    }
    return OutputResult::Written;
}

int DescriptorOutput::Columns() const {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

#endif

}  // namespace sendrik
