// The exported hst_ routines: the C face of HostSession. The host calls them from one thread;
// hst_stopreq and hst_getcomfname may also come from inside a progress notice.
#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "app_support/narrow_path.h"
#include "host_session.h"
#include "line_settings.h"
#include "serial_port.h"
#include "stop_wake.h"
#include "tlkdrv.h"

namespace {

constexpr int16_t kFailed = -1;
constexpr int16_t kMaxAccepted = 256;

struct Library {
    HstWindow window = 0;
    int32_t message = HST_PROGRESS_MESSAGE;
    std::atomic<bool> stop{false};
    tlkdrv::StopWake stopWake;  // wakes the wait under way when stop is set
    std::unique_ptr<tlkdrv::HostSession> session;
    std::vector<std::string> accepted;
    std::size_t nextRecord = 0;
    int32_t lastPercent = 0;
    std::mutex nameLock;
    std::string fileName;
};

Library& library() {
    static Library instance;
    return instance;
}

void post(int32_t value) {
    Library& lib = library();
    lib.lastPercent = value;
#if defined(_WIN32)
    // Posted, not sent: the host handles it in its own message loop, as the window's own events.
    if (lib.window != 0) {
        PostMessageW(reinterpret_cast<HWND>(lib.window), static_cast<UINT>(lib.message),
                     static_cast<WPARAM>(value), 0);
    }
#else
    auto* sink = reinterpret_cast<HstMessageSink*>(lib.window);
    if (sink != nullptr && sink->post != nullptr) {
        sink->post(sink, lib.message, value);
    }
#endif
}

void setFileName(const std::string& name) {
    Library& lib = library();
    {
        std::lock_guard guard(lib.nameLock);
        lib.fileName = name;
    }
    // A notice with the percentage unchanged lets the host show the new name at once.
    if (!name.empty()) {
        post(lib.lastPercent);
    }
}

// A stop request is answered once, by the call under way or the next one; either way the
// releases that follow it are kept short.
bool takeStop() {
    Library& lib = library();
    bool stop = lib.stop.exchange(false);
    if (stop && lib.session) {
        lib.session->noteStop();
    }
    return stop;
}

int16_t answer(int result) {
    if (result == HST_STOPPED) {
        takeStop();
    }
    return static_cast<int16_t>(result);
}

// Besides each change, the percentage is posted again about every 50 ms: a host that handles its
// window's events at each notice stays live through long blocks on a slow line.
tlkdrv::JobEvents jobEvents() {
    return {[](const std::string& name) { setFileName(name); }, [](int percent) { post(percent); },
            [] { post(library().lastPercent); }};
}

int16_t readRecord(HstConnInfo* info, std::size_t index) {
    Library& lib = library();
    if (takeStop()) {
        return HST_STOPPED;
    }
    if (!lib.session || info == nullptr || index >= lib.session->polled().size()) {
        return kFailed;
    }
    *info = lib.session->polled()[index];
    lib.nextRecord = index + 1;
    return lib.nextRecord == lib.session->polled().size() ? HST_LAST_RECORD : HST_OK;
}

// Runs one job: clears the name, reports 0% and, when it went well, 100%.
template <typename Job>
int16_t runJob(HstConnInfo* info, const char* where, Job job) {
    Library& lib = library();
    if (takeStop()) {
        return HST_STOPPED;
    }
    if (!lib.session || info == nullptr || where == nullptr) {
        return kFailed;
    }
    post(0);
    int result = job(*lib.session, std::string(where));
    if (result >= 0) {
        post(100);
    }
    setFileName("");
    return answer(result);
}

}  // namespace

HST_EXPORT int16_t HST_CALL hst_sethwnd(HstWindow window, int32_t message) {
    library().window = window;
    library().message = message;
    return HST_OK;
}

HST_EXPORT int16_t HST_CALL hst_open(int16_t port, HstLineParam* param) {
    Library& lib = library();
    lib.session.reset();
    lib.stop = false;
    if (param == nullptr) {
        return kFailed;
    }
    auto settings = tlkdrv::lineSettingsFrom(*param);
    auto path = tlkdrv::portDevicePath(port);
    if (!settings || !path) {
        return kFailed;
    }
    std::string error;
    auto serial = tlkdrv::SerialPort::open(*path, *settings, error);
    if (!serial) {
        return kFailed;
    }
    serial->watchWake(lib.stopWake.waitable());
    lib.session = std::make_unique<tlkdrv::HostSession>(std::move(serial), *settings, lib.stop);
    if (const char* jobsFile = std::getenv(HST_ENV_COMPLETED_JOBS);
        jobsFile != nullptr && *jobsFile != '\0') {
        lib.session->keepCompletedJobsIn(app_support::pathFromNarrow(jobsFile), *path);
    }
    // The last percentage again, as between a job's blocks: the host's window stays live while a
    // release waits on a box that does not answer.
    lib.session->setReleaseTick([] { post(library().lastPercent); });
    for (const auto& id : lib.accepted) {
        lib.session->addAccepted(id);
    }
    return HST_OK;
}

HST_EXPORT int16_t HST_CALL hst_idtblclr(void) {
    Library& lib = library();
    lib.accepted.clear();
    if (lib.session) {
        lib.session->clearAccepted();
    }
    return HST_OK;
}

HST_EXPORT int16_t HST_CALL hst_idtbladd(char* htId) {
    Library& lib = library();
    // A longer ID could only be cut to its first 6 characters, which the host would never find
    // again in its own table.
    if (htId == nullptr || lib.accepted.size() >= kMaxAccepted ||
        strnlen(htId, HST_ID_LENGTH + 1) > HST_ID_LENGTH) {
        return kFailed;
    }
    std::string id(htId, strnlen(htId, HST_ID_LENGTH));
    id.resize(HST_ID_LENGTH, ' ');
    lib.accepted.push_back(id);
    if (lib.session) {
        lib.session->addAccepted(id);
    }
    return HST_OK;
}

HST_EXPORT int16_t HST_CALL hst_polling(int32_t* /*value*/, int16_t boxCount) {
    Library& lib = library();
    if (takeStop()) {
        return HST_STOPPED;
    }
    if (!lib.session || boxCount < 1 || boxCount > 16) {
        return kFailed;
    }
    lib.nextRecord = 0;
    return answer(lib.session->poll(boxCount));
}

HST_EXPORT int16_t HST_CALL hst_getcinffirst(HstConnInfo* info) {
    return readRecord(info, 0);
}

HST_EXPORT int16_t HST_CALL hst_getcinfnext(HstConnInfo* info) {
    return readRecord(info, library().nextRecord);
}

HST_EXPORT int16_t HST_CALL hst_filerecv(char* directory, HstConnInfo* info) {
    return runJob(info, directory, [info](tlkdrv::HostSession& session, const std::string& dir) {
        return session.receive(*info, app_support::pathFromNarrow(dir), jobEvents());
    });
}

HST_EXPORT int16_t HST_CALL hst_filesend(char* pattern, HstConnInfo* info) {
    return runJob(info, pattern, [info](tlkdrv::HostSession& session, const std::string& files) {
        return session.send(*info, files, jobEvents());
    });
}

HST_EXPORT int16_t HST_CALL hst_geterrinf(void) {
    Library& lib = library();
    return lib.session ? static_cast<int16_t>(lib.session->errorWord()) : 0;
}

HST_EXPORT int16_t HST_CALL hst_getcomfname(char* buffer) {
    if (buffer == nullptr) {
        return kFailed;
    }
    Library& lib = library();
    std::lock_guard guard(lib.nameLock);
    std::size_t length = std::min(lib.fileName.size(), std::size_t{HST_FILE_NAME_BUFFER - 1});
    std::memcpy(buffer, lib.fileName.data(), length);
    buffer[length] = '\0';
    return HST_OK;
}

// Async-signal-safe: a host may call it from its SIGTERM handler. The flag is set before the
// wake, so the woken wait sees it.
HST_EXPORT int16_t HST_CALL hst_stopreq(void) {
    Library& lib = library();
    lib.stop = true;
    lib.stopWake.notify();
    return HST_OK;
}

HST_EXPORT int16_t HST_CALL hst_disconnect(int16_t mode, HstConnInfo* info) {
    Library& lib = library();
    if (!lib.session) {
        return kFailed;
    }
    bool released = true;
    if (mode == 1) {
        released = lib.session->releaseAll();
    } else if (info != nullptr) {
        released = lib.session->release(*info);
    }
    return released ? HST_OK : kFailed;
}

HST_EXPORT int16_t HST_CALL hst_close(void) {
    Library& lib = library();
    lib.session.reset();
    lib.stop = false;
    return HST_OK;
}
