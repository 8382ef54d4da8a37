#include "sendrik/command_line.h"

#include "sendrik/integer_text.h"

namespace sendrik {
namespace {

constexpr std::int32_t kDefaultPort = 2000;

// Blanks and every control character separate arguments; bytes above 0x7F
// belong to them.
bool Separates(char c) {
    // Without the cast, bytes above 0x7F would be negative where char is signed and would count as
    // blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// Takes the next argument from the front of the text, quotes removed; empty
// when the text holds no further argument.
std::string TakeArgument(std::string_view& text) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && Separates(text[pos])) {
            ++pos;
        }
        // Empty quotes at the start of an argument are skipped, so that an empty result can only
        // mean the end of the text.
        if (text.substr(pos, 2) != "\"\"") {
            break;
        }
        pos += 2;
    }
    std::string argument;
    while (pos < text.size() && !Separates(text[pos])) {
        // Quotes may open in the middle of an argument and keep the blanks inside: a"b c"d gives
        // ab cd. An unclosed quote runs to the end of the text.
        if (text[pos] != '"') {
            argument += text[pos++];
            continue;
        }
        ++pos;
        while (pos < text.size() && text[pos] != '"') {
            argument += text[pos++];
        }
        if (pos < text.size()) {
            ++pos;
        }
    }
    text.remove_prefix(pos);
    return argument;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    TakeArgument(commandLine);  // the program's own name
    std::vector<std::string> arguments;
    for (std::string argument = TakeArgument(commandLine); !argument.empty();
         argument = TakeArgument(commandLine)) {
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::vector<std::string> ArgumentsFromArgv(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // Empty arguments are dropped here too, as SplitCommandLine skips empty quotes.
        if (argv[i][0] != '\0') {
            arguments.emplace_back(argv[i]);
        }
    }
    return arguments;
}

std::int32_t PortNumber(std::string_view serverPort) {
    // Text that is no integer, an empty one included, gives 2000; "$1F90" is read as hexadecimal
    // and gives 8080.
    return ParseInteger(serverPort).value_or(kDefaultPort);
}

}  // namespace sendrik
