// Parses arbitrary bytes as a profile file, reads the sender's keys, writes
// them and checks that the written values read back from the file's text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sendrik/profile_file.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sendrik::ProfileFile ini(text);
    Require(ini.Text() == text);

    const std::string folder = ini.ReadString("LOG", "Log Folder", "\\LOG");
    Require(folder.size() <= sendrik::ProfileFile::kValueLimit);
    const std::int32_t logType = ini.ReadInteger("LOG", "Log Type", 4);
    const bool append = ini.ReadBool("LOG", "File Append", true);

    ini.WriteString("Sendrik Server", "Port", "3000");
    ini.WriteInteger("LOG", "Log Type", logType);
    ini.WriteBool("LOG", "File Append", append);

    const sendrik::ProfileFile reread(ini.Text());
    Require(reread.ReadString("Sendrik Server", "Port", "") == "3000");
    Require(reread.ReadInteger("LOG", "Log Type", logType + 1) == logType);
    Require(reread.ReadBool("LOG", "File Append", !append) == append);
    return 0;
}
