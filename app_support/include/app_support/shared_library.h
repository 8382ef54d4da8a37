#pragma once

#include <filesystem>
#include <string>

namespace app_support {

// A shared library loaded at run time and unloaded with this object.
class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Whether closing this object unloads the library. A library that starts a toolkit of its own
    // (Qt keeps plug-ins, threads and exit handlers of its libraries) must stay until the process
    // ends.
    enum class Unload { onClose, never };

    // Loads file (a bare name is looked up on the system's library path). False with the system's
    // reason in error when it cannot be loaded.
    bool open(const std::filesystem::path& file, std::string& error,
              Unload unload = Unload::onClose);
    bool isOpen() const { return handle_ != nullptr; }

    // The address of an exported symbol, or null.
    void* symbol(const char* name) const;

  private:
    void close();

    void* handle_ = nullptr;
};

}  // namespace app_support
