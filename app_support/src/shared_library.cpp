#include "app_support/shared_library.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#endif

namespace app_support {

SharedLibrary::~SharedLibrary() {
    close();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

#if defined(_WIN32)

bool SharedLibrary::open(const std::filesystem::path& file, std::string& error, Unload unload) {
    close();
    handle_ = ::LoadLibraryW(file.wstring().c_str());
    if (handle_ == nullptr) {
        error = file.string() + ": cannot be loaded (system error " +
                std::to_string(::GetLastError()) + ")";
        return false;
    }
    if (unload == Unload::never) {
        HMODULE pinned = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, file.wstring().c_str(), &pinned);
    }
    return true;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ == nullptr
               ? nullptr
               : reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void SharedLibrary::close() {
    if (handle_ != nullptr) {
        ::FreeLibrary(static_cast<HMODULE>(std::exchange(handle_, nullptr)));
    }
}

#else

namespace {

// The bytes the ELF file's headers say it has: the end of its furthest
// segment and of its section header table.
template <class Header, class ProgramHeader>
std::uintmax_t elfExtent(std::ifstream& in) {
    Header header{};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return 0;
    std::uintmax_t extent = header.e_shoff + std::uintmax_t{header.e_shnum} * header.e_shentsize;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        in.seekg(
            static_cast<std::streamoff>(header.e_phoff + std::uintmax_t{i} * header.e_phentsize));
        if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return UINTMAX_MAX;
        extent = std::max<std::uintmax_t>(extent, segment.p_offset + segment.p_filesz);
    }
    return extent;
}

// A library cut short (an interrupted copy or upgrade) is mapped as if whole,
// and the first touch of a page past its end kills the process with SIGBUS:
// it is refused before it is loaded. What is no ELF file is left to dlopen.
bool cutShort(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    unsigned char ident[EI_NIDENT] = {};
    if (!in.read(reinterpret_cast<char*>(ident), sizeof ident) ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
        return false;
    }
    const std::uintmax_t extent = ident[EI_CLASS] == ELFCLASS64
                                      ? elfExtent<Elf64_Ehdr, Elf64_Phdr>(in)
                                      : elfExtent<Elf32_Ehdr, Elf32_Phdr>(in);
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(file, unknown);
    if (unknown || size >= extent) return false;
    error = file.string() + ": the file is cut short (" + std::to_string(size) +
            " bytes where its headers need " +
            (extent == UINTMAX_MAX ? std::string("more") : std::to_string(extent)) +
            "), as an interrupted copy or upgrade leaves it";
    return true;
}

}  // namespace

bool SharedLibrary::open(const std::filesystem::path& file, std::string& error, Unload unload) {
    close();
    if (cutShort(file, error)) return false;
    // Every routine is bound at once, so a library that lacks one of its own dependencies is
    // refused here rather than in the middle of a run.
    const int residence = unload == Unload::never ? RTLD_NODELETE : 0;
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | residence);
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : file.string() + ": cannot be loaded";
    }
    return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ == nullptr ? nullptr : ::dlsym(handle_, name);
}

void SharedLibrary::close() {
    if (handle_ != nullptr) {
        ::dlclose(std::exchange(handle_, nullptr));
    }
}

#endif

}  // namespace app_support
