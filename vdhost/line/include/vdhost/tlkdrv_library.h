#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_support/shared_library.h"
#include "tlkdrv.h"
#include "vdhost/host_line.h"

namespace vdhost {

// The line library's file name on this system.
#if defined(_WIN32)
constexpr const char* tlkdrvFileName = "tlkdrv.dll";
#else
constexpr const char* tlkdrvFileName = "libtlkdrv.so";
#endif

// The environment variable that names another line library file.
constexpr const char* tlkdrvVariable = "VDHOST_TLKDRV";

// The hst_ routines of a line library bound by name at run time. Each call converts the host's
// records to the library's and back, and hands the library buffers it may overwrite.
class TlkdrvLibrary final : public HostLine {
  public:
    // Binds every routine of the file; none, with the reason in error, when the file cannot be
    // loaded or lacks a routine.
    static std::unique_ptr<TlkdrvLibrary> load(const std::filesystem::path& file,
                                               std::string& error);
    ~TlkdrvLibrary() override;

    std::int16_t hst_sethwnd(HstWindow window, std::int32_t message);

    std::int16_t hst_open(std::int16_t port, const LineParam& param) override;
    std::int16_t hst_idtblclr() override;
    std::int16_t hst_idtbladd(const std::string& htId) override;
    std::int16_t hst_polling(std::int32_t& value, std::int16_t boxCount) override;
    std::int16_t hst_getcinffirst(ConnInfo& info) override;
    std::int16_t hst_getcinfnext(ConnInfo& info) override;
    std::int16_t hst_filerecv(const std::string& directory, ConnInfo& info) override;
    std::int16_t hst_filesend(const std::string& pattern, ConnInfo& info) override;
    std::int16_t hst_geterrinf() override;
    std::string hst_getcomfname() override;
    std::int16_t hst_stopreq() override;
    std::int16_t hst_disconnect(std::int16_t mode, const ConnInfo& info) override;
    std::int16_t hst_close() override;

  private:
    struct Routines;
    TlkdrvLibrary(app_support::SharedLibrary library, std::unique_ptr<Routines> routines);

    app_support::SharedLibrary library_;
    std::unique_ptr<Routines> routines_;
};

// The folder the installed program's own line library is kept in, private to the program and off
// the system's library path; fixed when the program is built, empty where the build names none.
std::filesystem::path tlkdrvPackageDir();

// The files tried in order: the one the variable names, when it is set; else the library beside
// the program, then the one in the package folder (when there is one), then the bare name, which
// the system's library path resolves.
std::vector<std::filesystem::path> tlkdrvCandidates(const std::filesystem::path& programDir,
                                                    const std::filesystem::path& packageDir,
                                                    const std::optional<std::string>& named);

// The first candidate that loads. A file beside the program or in the package folder that is not
// there is passed over; one that is there but does not load is reported, not replaced by another.
// When nothing loads, error holds the reason of the last try.
std::unique_ptr<TlkdrvLibrary> loadTlkdrv(const std::filesystem::path& programDir,
                                          const std::filesystem::path& packageDir,
                                          const std::optional<std::string>& named,
                                          std::string& error);

}  // namespace vdhost
