#include "app_support/shared_library.h"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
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

bool SharedLibrary::open(const std::filesystem::path& file, std::string& error, Unload unload) {
    close();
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
