#include "vdhost/run_record_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "vdhost/display_rules.h"
#include "vdhost/run_display.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr std::array<std::string_view, 3> parityNames = {"none", "odd", "even"};
// The words of the HT labels' legend, "Blue :Done" and "Red  :Error end", after the colour.
constexpr int legendDoneBase = 117;
constexpr int legendErrorEndBase = 118;

std::string quoted(const std::string& text) {
    return "\"" + std::string(text) + "\"";
}

// The line values as HOSTPC.INI spells them, with leading zeros: "0050/03000/03".
std::string lineValuesText(const LineValues& line) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%05d/%02d", static_cast<int>(line.a),
                  static_cast<int>(line.b), static_cast<int>(line.c));
    return text;
}

std::string plural(std::uintmax_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string legendWords(int base) {
    const std::string_view legend = hostText(base);
    const std::size_t colon = legend.find(':');
    return std::string(colon == std::string_view::npos ? legend : legend.substr(colon + 1));
}

std::string filesText(const std::vector<RecordedFile>& files) {
    std::string text = plural(files.size(), "file", "files");
    std::uintmax_t bytes = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        text +=
            (i == 0 ? " (" : ", ") + quoted(files[i].name) + " " + std::to_string(files[i].size);
        bytes += files[i].size;
    }
    if (!files.empty()) {
        text += ")";
    }
    return text + ", " + plural(bytes, "byte", "bytes");
}

std::string keptBackText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? ", not sent as the host's own: " : ", ") + quoted(name);
    }
    return text;
}

std::string durationText(std::chrono::milliseconds duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

std::string resultText(const RecordedJob& job) {
    if (job.cutByFatalError) {
        return "cut by a fatal error";
    }
    if (!job.labelColour) {
        return "Stopped";
    }
    std::string text =
        legendWords(*job.labelColour == labelErrorEnd ? legendErrorEndBase : legendDoneBase);
    if (job.errorWord == 0) {
        return text + ", no error";
    }
    char word[16];
    std::snprintf(word, sizeof word, "0x%04X", static_cast<unsigned>(job.errorWord) & 0xFFFFU);
    return text + ", error " + std::string(hostText(errorInfoTextBase(job.errorWord))) + " (" +
           word + ")";
}

std::string htText(std::string_view htId, std::int32_t box) {
    std::string text = std::string(htId);
    if (box > 0) {
        text += " on box " + std::to_string(box);
    }
    return text;
}

}  // namespace

std::string runStartText(const SettingsState& settings) {
    const HostSettings& host = settings.host;
    return "run start: COM" + std::to_string(host.comPort) + ", " +
           std::to_string(bitsPerSecond(host.speed)) + " bit/s, " +
           std::to_string(static_cast<int>(host.dataBits)) + " data bits, parity " +
           std::string(parityNames[static_cast<std::size_t>(host.parity)]) + ", " +
           plural(static_cast<std::uintmax_t>(host.stopBits), "stop bit", "stop bits") + ", line " +
           lineValuesText(host.line) + ", " +
           plural(static_cast<std::uintmax_t>(host.boxCount), "box", "boxes") + ", application " +
           quoted(folderName(host.applicationDir)) + ", receive " +
           quoted(folderName(host.receiveDir)) + ", transmit " +
           quoted(folderName(host.transmitDir)) + ", kind " +
           std::string(fileKindCode(host.fileKind)) + ", append " +
           (host.appendMode ? "on" : "off") + ", HT ID file " + quoted(host.htIdFile) + " (" +
           plural(static_cast<std::uintmax_t>(settings.htIdCount), "entry", "entries") + ")";
}

std::string htConnectedText(const ConnInfo& record) {
    if (record.jobKind == jobKindEnd) {
        return "HT " + htText(record.htId, boxOf(record)) + " asks to end the run";
    }
    return "HT connected: " + htText(record.htId, boxOf(record));
}

std::string jobText(const RecordedJob& job) {
    return "job: " + htText(job.htId, job.box) + ", " + job.kind + ", " + filesText(job.files) +
           keptBackText(job.keptBack) + ", " + durationText(job.duration) + ", " + resultText(job);
}

std::string boxShownText(const PromptBox& box) {
    std::string text = box.text;
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
        text.replace(at, 1, " / ");
    }
    return "box shown: " + text;
}

std::string runEndText(RunOutcome outcome, bool autoRun) {
    std::string text = "run end: ";
    switch (outcome) {
        case RunOutcome::normalEnd:
            text += "normal end";
            break;
        case RunOutcome::openFailed:
            text += "the line could not be opened";
            break;
        case RunOutcome::lineError:
            text += "reading the connection records failed";
            break;
        case RunOutcome::someHtFailed:
            text += "at least one HT's job failed";
            break;
        case RunOutcome::transferCut:
            text += "stopped during a file transfer";
            break;
    }
    return autoRun ? text + ", exit code " + std::to_string(exitCodeOf(outcome)) : text;
}

std::string fatalEndText(int exitCode) {
    return "program end: fatal error, exit code " + std::to_string(exitCode);
}

}  // namespace vdhost
