/*
 * Turns a command line, given as one text or as argv, into a list of arguments and applies them to
 * the run state. TakeResumeOptions has to run before ApplyCommandLine, which goes by position and
 * count alone and would take a switch for an address.
 */
#include "sendrik/command_line.h"

#include <algorithm>
#include <stdexcept>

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

std::vector<std::string> TakeResumeOptions(RunState& state, std::vector<std::string> arguments) {
    // Both switches are taken out wherever they stand, and --resend-uncertain turns on Resume as
    // well.
    std::erase_if(arguments, [&state](const std::string& argument) {
        if (argument == "--resend-uncertain") state.ResendUncertain = true;
        if (argument == "--resume" || argument == "--resend-uncertain") {
            state.Resume = true;
            return true;
        }
        return false;
    });
    const auto collect = std::find(arguments.begin(), arguments.end(), "--collect-receipts");
    if (collect == arguments.end()) return arguments;
    // The argument after the switch is the list. As the resume switches are already gone,
    // "--collect-receipts --resume a.txt" still finds a.txt.
    if (collect + 1 == arguments.end()) {
        throw std::runtime_error(
            "--collect-receipts needs the list whose receipts to collect: SendrikSMS "
            "--collect-receipts LISTFILE [address port]");
    }
    state.CollectReceipts = true;
    state.ListFileName = *(collect + 1);
    // Switch and list go together, which leaves address and port as the first two for
    // ApplyCommandLine.
    arguments.erase(collect, collect + 2);
    return arguments;
}

void ApplyCommandLine(RunState& state, const std::vector<std::string>& arguments) {
    // A single argument changes nothing, and the list name is taken only when there are exactly
    // three.
    if (arguments.size() >= 2) {
        state.ServerIP = arguments[0];
        state.ServerPort = arguments[1];
    }
    if (arguments.size() == 3) {
        state.ListFileName = arguments[2];
    }
}

std::int32_t PortNumber(std::string_view serverPort) {
    // Text that is no integer, an empty one included, gives 2000; "$1F90" is read as hexadecimal
    // and gives 8080.
    return ParseInteger(serverPort).value_or(kDefaultPort);
}

}  // namespace sendrik
