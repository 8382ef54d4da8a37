/*
 * Gives a test its own folder under the system's temporary directory, with helpers that write and
 * read whole files byte for byte. The folder lives exactly as long as the object.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace sendrik::testing_support {

// A fresh folder per test, removed afterwards, so tests can run in parallel.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "sendrik-app-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};

}  // namespace sendrik::testing_support
