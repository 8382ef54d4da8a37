#include "vdhost/tlkdrv_library.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <array>
#include <atomic>
#include <system_error>
#include <vector>

#include "vdhost/conn_info_record.h"
#include "vdhost/stop_signal.h"

namespace vdhost {

// One pointer per routine, typed from the public header so that a change there cannot pass
// unnoticed here.
struct TlkdrvLibrary::Routines {
    decltype(&::hst_sethwnd) sethwnd = nullptr;
    decltype(&::hst_open) open = nullptr;
    decltype(&::hst_idtblclr) idtblclr = nullptr;
    decltype(&::hst_idtbladd) idtbladd = nullptr;
    decltype(&::hst_polling) polling = nullptr;
    decltype(&::hst_getcinffirst) getcinffirst = nullptr;
    decltype(&::hst_getcinfnext) getcinfnext = nullptr;
    decltype(&::hst_filerecv) filerecv = nullptr;
    decltype(&::hst_filesend) filesend = nullptr;
    decltype(&::hst_geterrinf) geterrinf = nullptr;
    decltype(&::hst_getcomfname) getcomfname = nullptr;
    decltype(&::hst_stopreq) stopreq = nullptr;
    decltype(&::hst_disconnect) disconnect = nullptr;
    decltype(&::hst_close) close = nullptr;
};

namespace {

// The bound library's stop request, for the stop signal handler: it ends the library's call under
// way at once. One library is bound at a time.
std::atomic<decltype(&::hst_stopreq)> signalStop{nullptr};

void stopLibraryCall() {
    // Read once into a local, so the pointer that is tested is also the one called, even if the
    // destructor clears signalStop in between.
    if (const auto stop = signalStop.load()) {
        stop();
    }
}

template <typename Pointer>
bool bind(const app_support::SharedLibrary& library, const char* name, Pointer& routine,
          std::vector<std::string>& missing) {
    routine = reinterpret_cast<Pointer>(library.symbol(name));
    if (routine == nullptr) {
        missing.emplace_back(name);
    }
    return routine != nullptr;
}

// A text the library may overwrite: a copy of the host's text with its closing NUL.
std::vector<char> writableText(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

// Runs a routine that reads and may rewrite the record, and takes the rewritten record back.
template <typename Call>
std::int16_t withRecord(ConnInfo& info, Call call) {
    // The library works on a C copy of the record. The copy is taken back whatever the result is,
    // so after a failed call info holds what the library left in the record.
    HstConnInfo record = toHstConnInfo(info);
    const std::int16_t result = call(&record);
    info = fromHstConnInfo(record);
    return result;
}

}  // namespace

TlkdrvLibrary::TlkdrvLibrary(app_support::SharedLibrary library, std::unique_ptr<Routines> routines)
    : library_(std::move(library)), routines_(std::move(routines)) {
    signalStop = routines_->stopreq;
    setStopSignalWake(&stopLibraryCall);
}

TlkdrvLibrary::~TlkdrvLibrary() {
    // Undone in the reverse order of the constructor. Both steps come before the members are
    // destroyed, so the library is still loaded while the wake function is being withdrawn.
    setStopSignalWake(nullptr);
    signalStop = nullptr;
}

std::unique_ptr<TlkdrvLibrary> TlkdrvLibrary::load(const std::filesystem::path& file,
                                                   std::string& error) {
    app_support::SharedLibrary library;
    if (!library.open(file, error)) {
        return nullptr;
    }
    auto r = std::make_unique<Routines>();
    std::vector<std::string> missing;
    bind(library, "hst_sethwnd", r->sethwnd, missing);
    bind(library, "hst_open", r->open, missing);
    bind(library, "hst_idtblclr", r->idtblclr, missing);
    bind(library, "hst_idtbladd", r->idtbladd, missing);
    bind(library, "hst_polling", r->polling, missing);
    bind(library, "hst_getcinffirst", r->getcinffirst, missing);
    bind(library, "hst_getcinfnext", r->getcinfnext, missing);
    bind(library, "hst_filerecv", r->filerecv, missing);
    bind(library, "hst_filesend", r->filesend, missing);
    bind(library, "hst_geterrinf", r->geterrinf, missing);
    bind(library, "hst_getcomfname", r->getcomfname, missing);
    bind(library, "hst_stopreq", r->stopreq, missing);
    bind(library, "hst_disconnect", r->disconnect, missing);
    bind(library, "hst_close", r->close, missing);
    if (!missing.empty()) {
        error = file.string() + ": the line library lacks the routine";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            error += (i == 0 ? " " : ", ") + missing[i];
        }
        return nullptr;
    }
    return std::unique_ptr<TlkdrvLibrary>(new TlkdrvLibrary(std::move(library), std::move(r)));
}

std::int16_t TlkdrvLibrary::hst_sethwnd(HstWindow window, std::int32_t message) {
    return routines_->sethwnd(window, message);
}

std::int16_t TlkdrvLibrary::hst_open(std::int16_t port, const LineParam& param) {
    // The routine takes a pointer it may write through, so it gets a local record; changes made
    // there are dropped.
    HstLineParam record = toHstLineParam(param);
    return routines_->open(port, &record);
}

std::int16_t TlkdrvLibrary::hst_idtblclr() {
    return routines_->idtblclr();
}

std::int16_t TlkdrvLibrary::hst_idtbladd(const std::string& htId) {
    std::vector<char> id = writableText(htId);
    return routines_->idtbladd(id.data());
}

std::int16_t TlkdrvLibrary::hst_polling(std::int32_t& value, std::int16_t boxCount) {
    return routines_->polling(&value, boxCount);
}

std::int16_t TlkdrvLibrary::hst_getcinffirst(ConnInfo& info) {
    return withRecord(info, routines_->getcinffirst);
}

std::int16_t TlkdrvLibrary::hst_getcinfnext(ConnInfo& info) {
    return withRecord(info, routines_->getcinfnext);
}

std::int16_t TlkdrvLibrary::hst_filerecv(const std::string& directory, ConnInfo& info) {
    std::vector<char> dir = writableText(directory);
    return withRecord(info,
                      [&](HstConnInfo* record) { return routines_->filerecv(dir.data(), record); });
}

std::int16_t TlkdrvLibrary::hst_filesend(const std::string& pattern, ConnInfo& info) {
    std::vector<char> files = writableText(pattern);
    return withRecord(
        info, [&](HstConnInfo* record) { return routines_->filesend(files.data(), record); });
}

std::int16_t TlkdrvLibrary::hst_geterrinf() {
    return routines_->geterrinf();
}

std::string TlkdrvLibrary::hst_getcomfname() {
    // The routine's result is not looked at. The buffer starts as zeros, so if the library writes
    // nothing the name comes back empty.
    std::array<char, HST_FILE_NAME_BUFFER> buffer{};
    routines_->getcomfname(buffer.data());
    // A library that filled the whole buffer must not make the host read past it.
    buffer.back() = '\0';
    return buffer.data();
}

std::int16_t TlkdrvLibrary::hst_stopreq() {
    return routines_->stopreq();
}

std::int16_t TlkdrvLibrary::hst_disconnect(std::int16_t mode, const ConnInfo& info) {
    // Unlike the transfers, this does not hand the record back: info is const and what the library
    // writes is lost.
    HstConnInfo record = toHstConnInfo(info);
    return routines_->disconnect(mode, &record);
}

std::int16_t TlkdrvLibrary::hst_close() {
    return routines_->close();
}

std::filesystem::path tlkdrvPackageDir() {
#if defined(VDHOST_TLKDRV_DIR)
    return VDHOST_TLKDRV_DIR;
#else
    return {};
#endif
}

std::vector<std::filesystem::path> tlkdrvCandidates(const std::filesystem::path& programDir,
                                                    const std::filesystem::path& packageDir,
                                                    const std::optional<std::string>& named) {
    // An empty name counts as no name and leads to the default places.
    if (named && !named->empty()) {
        return {std::filesystem::path(*named)};
    }
    std::vector<std::filesystem::path> candidates{programDir / tlkdrvFileName};
    if (!packageDir.empty()) {
        candidates.push_back(packageDir / tlkdrvFileName);
    }
    // The bare file name comes last and leaves the search to the system's loader.
    candidates.emplace_back(tlkdrvFileName);
    return candidates;
}

std::unique_ptr<TlkdrvLibrary> loadTlkdrv(const std::filesystem::path& programDir,
                                          const std::filesystem::path& packageDir,
                                          const std::optional<std::string>& named,
                                          std::string& error) {
#if defined(_WIN32)
    // A bare name is looked for in the program's folder and the system's only: Windows would
    // otherwise search the current folder too, the start folder, where HTs' files may be
    // received, and the folders on PATH, which anyone may extend. No file an HT sent can ever be
    // loaded as the line library.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
#endif
    const std::vector<std::filesystem::path> candidates =
        tlkdrvCandidates(programDir, packageDir, named);
    for (const std::filesystem::path& file : candidates) {
        std::error_code ignored;
        // A library beside the program or in the package folder that fails to load is reported,
        // not silently replaced by another one from the system.
        if (&file != &candidates.back() && !std::filesystem::exists(file, ignored)) {
            continue;
        }
        return TlkdrvLibrary::load(file, error);
    }
    return nullptr;
}

}  // namespace vdhost
