/*
 * Cuts the PEM blocks with one label out of a file and decodes them. The whole file is read into
 * memory, searched for the begin and end markers, and each stretch between them, markers included,
 * goes to CryptStringToBinaryA.
 */
#include "schannel_pem.h"

// clang-format off
#include <winsock2.h>
#include <wincrypt.h>
// clang-format on

#include <fstream>
#include <iterator>

#include "app_support/narrow_path.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway::schannel {

std::vector<Der> readPemBlocks(const std::string& setting, const std::string& file,
                               const std::string& label) {
    const auto failure = [&](const std::string& reason) {
        return GatewayError("TLS: cannot use " + setting + " " + file + ": " + reason);
    };
    std::ifstream in(app_support::pathFromNarrow(file), std::ios::binary);
    if (!in) throw failure("cannot read it");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string begin = "-----BEGIN " + label + "-----";
    const std::string end = "-----END " + label + "-----";
    std::vector<Der> blocks;
    // The label must match in full: "PRIVATE KEY" does not find a block headed "RSA PRIVATE KEY".
    for (std::size_t at = text.find(begin); at != std::string::npos;
         at = text.find(begin, at + begin.size())) {
        const std::size_t last = text.find(end, at);
        if (last == std::string::npos) throw failure("a block is cut off");
        const char* base64 = text.data() + at;
        // CRYPT_STRING_BASE64HEADER expects both marker lines, so they are counted in. For a
        // certificate whose markers start at 100 and 1200, the end marker being 25 long, the size
        // is 1125.
        const auto size = static_cast<DWORD>(last + end.size() - at);
        DWORD length = 0;
        // This first call has no output buffer: it checks the text and reports the length to
        // allocate for the second.
        if (!CryptStringToBinaryA(base64, size, CRYPT_STRING_BASE64HEADER, nullptr, &length,
                                  nullptr, nullptr)) {
            throw failure("a block is not valid base64");
        }
        Der der(length);
        CryptStringToBinaryA(base64, size, CRYPT_STRING_BASE64HEADER, der.data(), &length, nullptr,
                             nullptr);
        blocks.push_back(std::move(der));
    }
    return blocks;
}

}  // namespace sendrik::gateway::schannel
