/*
 * Writes each accepted message as one escaped, tab-separated line to a file opened for appending,
 * and throws when the file cannot be opened or the line cannot be written and flushed.
 */
#include "message_recorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace smsc {

// The backslash is escaped as well, or a field holding a backslash and a t would read back like a
// tab.
std::string escapeField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

MessageRecorder::MessageRecorder(const std::string& path)
    : file_(std::fopen(path.c_str(), "a"), std::fclose) {
    if (!file_) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
}

void MessageRecorder::record(const AcceptedMessage& message) {
    std::string line = escapeField(message.destination) + '\t' + escapeField(message.source) +
                       '\t' + std::to_string(message.dataCoding) + '\t' +
                       escapeField(message.text) + '\n';
    // fwrite may only fill the stdio buffer, so a full disk can first show up in fflush; both
    // results are checked.
    bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size();
    if (!written || std::fflush(file_.get()) != 0) {
        throw std::runtime_error(std::string("cannot record a message: ") + std::strerror(errno));
    }
}

}  // namespace smsc
