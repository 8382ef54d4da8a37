#include "sendrik/gateway/charset_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "sendrik/code_page.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

namespace {

enum class Unconvertible { Replace, Fail };

// U+FFFD where the target holds it, else '?'.
std::string_view replacementIn(const char* to) {
    using namespace std::string_view_literals;
    if (std::strcmp(to, "UTF-8") == 0) return "\xEF\xBF\xBD"sv;
    if (std::strcmp(to, "UTF-16BE") == 0) return "\xFF\xFD"sv;
    return "?"sv;
}

std::optional<std::string> runIconv(std::string_view text, const char* from, const char* to,
                                    Unconvertible policy) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw GatewayError(std::string("no character conversion from ") + from + " to " + to);
    }
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    const std::string_view replacement = replacementIn(to);
    std::string out;
    char* in = const_cast<char*>(text.data());  // iconv's signature predates const
    std::size_t inLeft = text.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (errno == EINVAL) break;  // an incomplete character at the end
        if (policy == Unconvertible::Fail) return std::nullopt;
        out += replacement;
        ++in;
        --inLeft;
    }
    return out;
}

}  // namespace

std::string convertCharset(std::string_view text, const char* from, const char* to) {
    return *runIconv(text, from, to, Unconvertible::Replace);
}

std::optional<std::string> convertCharsetExactly(std::string_view text, const char* from,
                                                 const char* to) {
    return runIconv(text, from, to, Unconvertible::Fail);
}

const std::string& systemCharset() {
    // The program's locale comes from its environment at start and does not
    // change; asking the system for it costs more than converting a message.
    static const std::string codeset = SystemCharacterSet();
    return codeset;
}
}  // namespace sendrik::gateway
