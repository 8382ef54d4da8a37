#pragma once

#include <sys/resource.h>

#include <csignal>

namespace test_support {

// What a write past the limit does to the process (and to the programs it starts meanwhile).
enum class AtLimit {
    writeFails,   // cut short, then EFBIG: a full disk
    processEnds,  // SIGXFSZ at its default, without a core file: the process dies at that byte,
                  // as at a kill -9 or a power cut there (no handler runs, nothing is flushed)
};

// A full disk for one test: while it lives, no file of the process grows past
// `bytes` (a write that would is cut short, then fails with EFBIG), the way a
// filling disk lets the first part of a write through and refuses the rest.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes, AtLimit atLimit = AtLimit::writeFails) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        getrlimit(RLIMIT_CORE, &savedCore_);
        previousHandler_ = std::signal(SIGXFSZ, atLimit == AtLimit::writeFails ? SIG_IGN : SIG_DFL);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        if (atLimit == AtLimit::processEnds) {
            rlimit noCore = savedCore_;
            noCore.rlim_cur = 0;
            setrlimit(RLIMIT_CORE, &noCore);
        }
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        setrlimit(RLIMIT_CORE, &savedCore_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    rlimit savedCore_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace test_support
