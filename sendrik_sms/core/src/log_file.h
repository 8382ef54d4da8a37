#pragma once

#include <string>
#include <string_view>

namespace sendrik {

// One log file, opened for append (created when missing) at its first use and
// held open until Close or destruction. Every Append goes to the system at
// once, in one write where the system allows, so a reader, a crash or a
// killed run finds each line whole in the file as soon as Append returns;
// holding the file open only spares the open and close of every line, which
// cost most of a long run's time.
class LogFile {
  public:
    explicit LogFile(std::string path) : path_(std::move(path)) {}
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::string& Path() const { return path_; }

    // Throws std::system_error (the platform's text, prefixed by the path).
    void Open();
    // Opens first when needed. A write that fails part way cuts the file back,
    // so that no reader ever takes a torn line (a full disk) for a whole one.
    void Append(std::string_view bytes);
    // Throws when the system reports the close failed; a later use opens again.
    void Close();

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace sendrik
