#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "smsc_session.h"

namespace smsc {

// Appends accepted messages to a file, one line each: destination, source,
// data_coding (decimal) and the decoded text, separated by tabs. A backslash,
// tab, carriage return or line feed inside a field is written as \\, \t, \r
// or \n so that every message stays on one line. Each line is flushed at once
// so that a reader sees it as soon as the submit is answered.
class MessageRecorder {
  public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit MessageRecorder(const std::string& path);

    // Throws std::runtime_error when the line cannot be written.
    void record(const AcceptedMessage& message);

  private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// The field with the escapes above.
std::string escapeField(const std::string& field);

}  // namespace smsc
