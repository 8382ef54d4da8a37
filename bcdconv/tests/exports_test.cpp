// Reads the built library's ELF dynamic symbol table, the list a dynamic
// linker resolves names against, and checks that only the two calls are
// offered to outside programs.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct DynamicSymbol {
    std::string name;
    unsigned char type;
};

std::vector<char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
T read_at(const std::vector<char>& image, size_t offset) {
    if (offset > image.size() || image.size() - offset < sizeof(T)) {
        throw std::runtime_error("ELF structure past the end of the file");
    }
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

// Symbols defined in the library and visible to the dynamic linker.
std::vector<DynamicSymbol> defined_dynamic_symbols(const std::vector<char>& image) {
    const auto header = read_at<Elf64_Ehdr>(image, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        throw std::runtime_error("not a 64-bit ELF file");
    }
    const auto section = [&](size_t index) {
        return read_at<Elf64_Shdr>(image, header.e_shoff + index * sizeof(Elf64_Shdr));
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr table = section(i);
        if (table.sh_type != SHT_DYNSYM) {
            continue;
        }
        const Elf64_Shdr names = section(table.sh_link);
        std::vector<DynamicSymbol> symbols;
        for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= table.sh_size;
             offset += sizeof(Elf64_Sym)) {
            const auto symbol = read_at<Elf64_Sym>(image, table.sh_offset + offset);
            const unsigned char binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) {
                continue;
            }
            if (symbol.st_name >= names.sh_size) {
                throw std::runtime_error("symbol name outside the string table");
            }
            symbols.push_back({std::string(image.data() + names.sh_offset + symbol.st_name),
                               static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info))});
        }
        return symbols;
    }
    throw std::runtime_error("no dynamic symbol table");
}

// Markers some linkers add to every shared object, and the bounds
// (__start_X, __stop_X) they add for a section X such as the coverage
// counters of an instrumented build; they are not our ABI.
bool is_linker_marker(const std::string& name) {
    static const std::set<std::string> markers{"_init", "_fini", "_edata", "_end", "__bss_start"};
    return markers.count(name) != 0 || name.starts_with("__start_") || name.starts_with("__stop_");
}

TEST(BcdconvExports, dynamic_symbol_table_holds_exactly_the_two_calls) {
    std::set<std::string> ours;
    for (const DynamicSymbol& symbol : defined_dynamic_symbols(read_file(BCDCONV_LIBRARY_FILE))) {
        if (is_linker_marker(symbol.name)) {
            continue;
        }
        EXPECT_EQ(symbol.type, STT_FUNC) << symbol.name << " is exported but is not a function";
        ours.insert(symbol.name);
    }
    EXPECT_EQ(ours, (std::set<std::string>{"ascii_to_bcd", "bcd_to_ascii"}));
}

}  // namespace
