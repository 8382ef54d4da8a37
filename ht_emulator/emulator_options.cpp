/*
 * Turns the command line into EmulatorOptions, with an HtPlan for each --ht argument. parseOptions
 * walks the arguments and hands each --ht value to parseHt, which cuts it at colons and tests its
 * tail for faults before parseFaults stores them in the plan. Bad text throws UsageError where it
 * is met, so a caller gets complete options or none. infoRequested has to be asked first, since
 * parseOptions rejects --help and --version as unknown options.
 */
#include "emulator_options.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace ht_emulator {

const char* const kUsage =
    "usage: ht_emulator [--device PATH | --link PATH] [--speed BPS] [--framing 8N1]\n"
    "                   [--unpaced] [--exit-when-done] [--help] [--version] --ht "
    "BOX:ID:JOB:FOLDER[:FAULTS]...\n"
    "  JOB    send | receive | install | end\n"
    "  FAULTS comma-separated: one of drop=N | corrupt=N | parity=N | framing=N | overrun=N |\n"
    "         silence | end-lost, and lose-release=N, repeat-job\n";

namespace {

// Accepts a whole decimal number from low to high, both included. from_chars skips no blanks and
// takes no plus sign, so empty text, "+5" and " 5" are refused.
int number(const std::string& text, int low, int high, const std::string& what) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping short of the text's end catches trailing characters: "12x" reads as 12 but leaves
    // the x. A value too big for int comes back as an error.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ": " + text);
    }
    return value;
}

// Cuts text into at most `most` parts, the last keeping any further separators. Empty parts are
// kept and empty text gives one empty part, so the result has a first element whatever the text.
std::vector<std::string> split(const std::string& text, char separator, std::size_t most) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < most) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            break;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The faults that take a count, by the name before "=".
const std::map<std::string, Fault::Kind>& countedFaults() {
    // One shared map: parseFault compares an iterator from one call with end() from another, which
    // is only valid on the same object.
    static const std::map<std::string, Fault::Kind> kinds{{"drop", Fault::Kind::Drop},
                                                          {"corrupt", Fault::Kind::Corrupt},
                                                          {"parity", Fault::Kind::Parity},
                                                          {"framing", Fault::Kind::Framing},
                                                          {"overrun", Fault::Kind::Overrun}};
    return kinds;
}

constexpr const char* kLoseRelease = "lose-release";
constexpr const char* kRepeatJob = "repeat-job";
constexpr const char* kEndLost = "end-lost";

// Looks at the name alone, not at the count: "drop=x" passes here, so that parseFault complains
// about the number instead of the text silently becoming part of the folder. A bare "drop" is no
// fault.
bool looksLikeFault(const std::string& text) {
    std::size_t equals = text.find('=');
    std::string name = text.substr(0, equals);
    return text == "silence" || text == kEndLost || text == kRepeatJob ||
           (equals != std::string::npos &&
            (countedFaults().count(name) != 0 || name == kLoseRelease));
}

bool looksLikeFaults(const std::string& text) {
    // A text cannot have more parts than its length plus one, so this limit cuts nothing off.
    auto items = split(text, ',', text.size() + 1);
    return std::all_of(items.begin(), items.end(), looksLikeFault);
}

Fault parseFault(const std::string& text) {
    if (text == "silence") {
        return {Fault::Kind::Silence, 0};
    }
    if (text == kEndLost) {
        return {Fault::Kind::EndLost, 0};
    }
    auto parts = split(text, '=', 2);
    auto kind = countedFaults().find(parts[0]);
    if (parts.size() == 2 && kind != countedFaults().end()) {
        return {kind->second, number(parts[1], 1, 1000, "fault count")};
    }
    throw UsageError("unknown fault: " + text);
}

// The release faults go to the plan; the one line fault is its fault.
void parseFaults(const std::string& text, HtPlan& plan) {
    // Set by the first line fault, since the plan has room for one; the release faults may stand
    // beside it in any order.
    bool lineFault = false;
    for (const std::string& item : split(text, ',', text.size() + 1)) {
        if (item == kRepeatJob) {
            plan.repeatsJob = true;
        } else if (item.rfind(std::string(kLoseRelease) + "=", 0) == 0) {
            plan.lostReleases = number(item.substr(item.find('=') + 1), 1, 1000, "release count");
        } else if (lineFault) {
            throw UsageError("one line fault per HT: " + text);
        } else {
            plan.fault = parseFault(item);
            lineFault = true;
        }
    }
}

void parseFraming(const std::string& text, tlkdrv::LineSettings& line) {
    static const std::map<char, tlkdrv::Parity> parities{
        {'N', tlkdrv::Parity::None}, {'O', tlkdrv::Parity::Odd}, {'E', tlkdrv::Parity::Even}};
    // The length is tested first, so the indexing after it stays in range, and the parity letter
    // is looked up here so that at() below cannot throw.
    if (text.size() != 3 || (text[0] != '7' && text[0] != '8') || !parities.count(text[1]) ||
        (text[2] != '1' && text[2] != '2')) {
        throw UsageError("framing must be like 8N1, 7E2: " + text);
    }
    line.dataBits = text[0] - '0';
    line.parity = parities.at(text[1]);
    line.stopBits = text[2] - '0';
}

}  // namespace

HtPlan parseHt(const std::string& text) {
    // The folder may hold ':' itself, so the fault is only taken off a known form at the end.
    auto parts = split(text, ':', 4);
    if (parts.size() != 4 || parts[3].empty()) {
        throw UsageError("an HT is BOX:ID:JOB:FOLDER[:FAULT]: " + text);
    }
    static const std::map<std::string, HtJob> jobs{{"send", HtJob::Send},
                                                   {"receive", HtJob::Receive},
                                                   {"install", HtJob::Install},
                                                   {"end", HtJob::End}};
    HtPlan plan;
    plan.box = number(parts[0], 1, 16, "box");
    // IoBoxes::announceOf copies a fixed HST_ID_LENGTH bytes out of the ID, so its length has to
    // be settled here.
    if (parts[1].size() != 6) {
        throw UsageError("an HT ID has 6 characters: " + parts[1]);
    }
    plan.id = parts[1];
    auto job = jobs.find(parts[2]);
    if (job == jobs.end()) {
        throw UsageError("unknown job: " + parts[2]);
    }
    plan.job = job->second;
    std::string folder = parts[3];
    // Only the text after the last colon is tried as faults: "/tmp/a:b:drop=2" gives the folder
    // "/tmp/a:b" and drop=2, while "/tmp/a:b" stays whole because "b" is no fault.
    std::size_t colon = folder.rfind(':');
    if (colon != std::string::npos) {
        std::string tail = folder.substr(colon + 1);
        if (looksLikeFaults(tail)) {
            parseFaults(tail, plan);
            folder.resize(colon);
        }
    }
    plan.folder = folder;
    return plan;
}

EmulatorOptions parseOptions(const std::vector<std::string>& arguments) {
    EmulatorOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Steps i onto the value, so the loop does not read it as an option; text beginning with
        // "--" is taken as a value too.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(option + " needs a value");
            }
            return arguments[++i];
        };
        if (option == "--device") {
            options.device = value();
        } else if (option == "--link") {
            options.link = value();
        } else if (option == "--speed") {
            options.line.bitsPerSecond = number(value(), 300, 4'000'000, "speed");
        } else if (option == "--framing") {
            parseFraming(value(), options.line);
        } else if (option == "--unpaced") {
            options.paced = false;
        } else if (option == "--exit-when-done") {
            options.exitWhenDone = true;
        } else if (option == "--ht") {
            options.hts.push_back(parseHt(value()));
        } else {
            throw UsageError("unknown option: " + option);
        }
    }
    if (options.hts.empty()) {
        throw UsageError("at least one --ht is needed");
    }
    if (options.device && options.link) {
        throw UsageError("--link names the pseudo-terminal; a --device has its own name");
    }
    return options;
}

std::optional<std::string> infoRequested(const std::vector<std::string>& arguments) {
    // Compares the raw arguments, values included, and parses none, so help is given even when the
    // rest is malformed.
    const auto given = [&](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (given("--help")) {
        return kUsage;
    }
    if (given("--version")) {
        return "ht_emulator " HT_EMULATOR_VERSION "\n";
    }
    return std::nullopt;
}

}  // namespace ht_emulator
