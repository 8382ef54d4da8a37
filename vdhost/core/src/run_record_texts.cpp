/*
 * Builds the texts of the run record, one function for each kind of event, and leaves the time
 * stamp and the writing to others. The public functions join small helpers that word counts,
 * files, durations and results, while the result words come from the host's text table. Nothing is
 * kept between calls, so each text depends only on its arguments and the tables.
 */
#include "vdhost/run_record_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app_support/narrow_path.h"
#include "vdhost/display_rules.h"
#include "vdhost/run_display.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

// Indexed by the numeric value of the parity setting, so the order is fixed: 0 is "none", 1 "odd",
// 2 "even". runStartText does not check the range.
constexpr std::array<std::string_view, 3> parityNames = {"none", "odd", "even"};
// The words of the HT labels' legend, "Blue :Done" and "Red  :Error end", after the colour.
constexpr int legendDoneBase = 117;
constexpr int legendErrorEndBase = 118;

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The line values as HOSTPC.INI spells them, with leading zeros: "0050/03000/03".
std::string lineValuesText(const LineValues& line) {
    // The widths are minimums, so a larger value is printed in full. Three 32-bit numbers and two
    // slashes take at most 35 characters, which fits.
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%05d/%02d", static_cast<int>(line.a),
                  static_cast<int>(line.b), static_cast<int>(line.c));
    return text;
}

std::string plural(std::uintmax_t count, std::string_view one, std::string_view many) {
    // Zero takes the plural too: "0 files", "1 file", "2 files".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string legendWords(int base) {
    const std::string_view legend = hostText(base);
    // "Blue :Done" gives "Done"; a legend without a colon is used whole.
    const std::size_t colon = legend.find(':');
    return std::string(colon == std::string_view::npos ? legend : legend.substr(colon + 1));
}

// Two files of 10 and 20 bytes read: 2 files ("A.DAT" 10, "B.DAT" 20), 30 bytes. With no files the
// brackets are left out: 0 files, 0 bytes. The total is the caller's and is not summed here.
std::string filesText(const std::vector<MovedFile>& files, std::uintmax_t bytes) {
    std::string text = plural(files.size(), "file", "files");
    for (std::size_t i = 0; i < files.size(); ++i) {
        text +=
            (i == 0 ? " (" : ", ") + inQuotes(files[i].name) + " " + std::to_string(files[i].size);
    }
    if (!files.empty()) {
        text += ")";
    }
    return text + ", " + plural(bytes, "byte", "bytes");
}

// No names give an empty text, so jobText can append it without a test. The leading words appear
// only before the first name.
std::string keptBackText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? ", not sent as the host's own: " : ", ") + inQuotes(name);
    }
    return text;
}

std::string durationText(std::chrono::milliseconds duration) {
    char text[32];
    // Rounded to a tenth of a second: 1540 ms reads "1.5 s".
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

std::string resultText(const JobOutcome& job) {
    // A cut or stopped job returns here, so its error word is not mentioned. Done and failed go on
    // to the legend word and the error.
    switch (job.end) {
        case JobEnd::cutByFatalError:
            return "cut by a fatal error";
        case JobEnd::stopped:
            return "Stopped";
        case JobEnd::done:
        case JobEnd::failed:
            break;
    }
    std::string text = legendWords(job.end == JobEnd::failed ? legendErrorEndBase : legendDoneBase);
    if (job.errorWord == 0) {
        return text + ", no error";
    }
    char word[16];
    // A negative error word widens with its sign, so the mask keeps the low 16 bits: -1 reads
    // 0xFFFF, not 0xFFFFFFFF.
    std::snprintf(word, sizeof word, "0x%04X", static_cast<unsigned>(job.errorWord) & 0xFFFFU);
    return text + ", error " + std::string(hostText(errorInfoTextBase(job.errorWord))) + " (" +
           word + ")";
}

std::string runEndReasonText(RunOutcome reason) {
    switch (reason) {
        case RunOutcome::normalEnd:
            return "normal end";
        case RunOutcome::openFailed:
            return "the line could not be opened";
        case RunOutcome::lineError:
            return "reading the connection records failed";
        case RunOutcome::lineLost:
            return "the line was lost";
        case RunOutcome::someHtFailed:
            return "at least one HT's job failed";
        case RunOutcome::transferCut:
            return "stopped during a file transfer";
        case RunOutcome::fatalError:
            // Leaves the switch for the return below it, which also gives the function a result
            // for a value outside the enumeration.
            break;
    }
    return "fatal error";
}

std::string htText(std::string_view htId, std::int32_t box) {
    std::string text = std::string(htId);
    // A box number of zero or less is left out, and the HT ID stands alone.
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
           inQuotes(app_support::narrowFromPath(host.applicationDir)) + ", receive " +
           inQuotes(app_support::narrowFromPath(host.receiveDir)) + ", transmit " +
           inQuotes(app_support::narrowFromPath(host.transmitDir)) + ", kind " +
           std::string(fileKindCode(host.fileKind)) + ", append " +
           (host.appendMode ? "on" : "off") + ", HT ID file " + inQuotes(host.htIdFile) + " (" +
           plural(static_cast<std::uintmax_t>(settings.htIdCount), "entry", "entries") + ")";
}

std::string htConnectedText(const ConnInfo& record) {
    // This kind asks for the end of the run and brings no job, so it is not worded as a
    // connection.
    if (record.jobKind == jobKindEnd) {
        return "HT " + htText(record.htId, boxOf(record)) + " asks to end the run";
    }
    return "HT connected: " + htText(record.htId, boxOf(record));
}

std::string releasedDeliveredText(const ConnInfo& record) {
    return "HT " + htText(record.htId, boxOf(record)) + " released: its job was already delivered";
}

// The kind comes already worded from the caller. A finished send may read: job: 0001 on box 2,
// KIND, 1 file ("A.DAT" 10), 10 bytes, 1.5 s, Done, no error.
std::string jobText(const ConnInfo& record, const std::string& kind, const JobOutcome& outcome) {
    return "job: " + htText(record.htId, boxOf(record)) + ", " + kind + ", " +
           filesText(outcome.files, outcome.bytes) + keptBackText(outcome.keptBack) + ", " +
           durationText(outcome.duration) + ", " + resultText(outcome);
}

std::string boxShownText(const PromptBox& box) {
    std::string text = box.text;
    // Each carriage return becomes " / ", so "A\rB" reads "A / B". Searching on from the same
    // place is enough, as the new text holds no carriage return.
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
        text.replace(at, 1, " / ");
    }
    return "box shown: " + text;
}

std::string lineLostText(const std::string& port) {
    return "line lost: " + port + " (device gone or hung up)";
}

std::string runEndText(RunOutcome reason, int exitCode, bool autoRun) {
    const std::string code = ", exit code " + std::to_string(exitCode);
    // A fatal error names its exit code in any mode; the other ends name it only in an automatic
    // run.
    if (reason == RunOutcome::fatalError) {
        return "program end: " + runEndReasonText(reason) + code;
    }
    return "run end: " + runEndReasonText(reason) + (autoRun ? code : "");
}

}  // namespace vdhost
