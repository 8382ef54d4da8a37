#include "call_record.h"

#include <cstdio>
#include <cstdlib>

#include "sendrik/gateway/utf16_text.h"

namespace sms_com_server {

CallRecord::CallRecord() {
    if (const wchar_t* path = _wgetenv(L"SMS_COM_SERVER_RECORD")) path_ = path;
}

bool CallRecord::add(std::initializer_list<std::wstring_view> fields) const {
    if (path_.empty()) return true;
    std::string line;
    for (std::wstring_view field : fields) {
        if (!line.empty()) line += '\t';
        line += sendrik::gateway::utf16ToUtf8(
            {reinterpret_cast<const char16_t*>(field.data()), field.size()});
    }
    line += '\n';
    std::FILE* file = _wfopen(path_.c_str(), L"ab");
    if (file == nullptr) return false;
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace sms_com_server
