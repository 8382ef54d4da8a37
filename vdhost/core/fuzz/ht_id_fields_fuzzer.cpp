// Feeds arbitrary bytes as an HT ID information file to the field reader and the table loader.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vdhost/ht_id_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static vdhost::HtIdTable table;
    const std::int16_t count = vdhost::parseHtIdTable(bytes, table);
    if (count < 0 || count > static_cast<std::int16_t>(vdhost::htIdTableSize)) {
        std::abort();
    }
    for (std::int16_t n = 0; n < count; ++n) {
        if (table[n].htId.empty() || table[n].htId.size() > size) {
            std::abort();
        }
    }
    // Every field read consumes at least its separator, so the reader always reaches the end.
    vdhost::HtIdFieldReader reader(bytes);
    std::size_t fields = 0;
    while (!reader.atEnd()) {
        reader.readField();
        if (++fields > size) {
            std::abort();
        }
    }
    return 0;
}
