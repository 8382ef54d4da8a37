#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace vdhost {

// The run record's default file, in the start folder.
constexpr std::string_view defaultRunRecordName = "VDHOST.LOG";
// Beyond this size the record starts afresh; the older lines are kept in one file beside it, the
// record's name followed by ".1". 4 MiB hold months of daily runs of 16 HTs.
constexpr std::uintmax_t runRecordCap = 4U * 1024U * 1024U;
// What follows the record's name in the name of its older part.
constexpr std::string_view olderRecordEnding = ".1";

// Where the record's lines go: appended to a file (none when the record is turned off), and a copy
// to a terminal when one watches an unattended run. Each line is written whole, with one write,
// and the file is opened and closed for it, so a reader or a crash never finds half a line; a line
// that only fits in part (a full disk) is taken off again. A line that cannot be written never
// stops the run: the first failure is said once on errors, the record
// goes on trying with the next line.
class RunRecordFile {
  public:
    RunRecordFile(std::optional<std::string> path, std::ostream* copy, std::ostream& errors);

    // One line: the local time stamp, a blank, the text.
    void write(std::string_view text);

    const std::optional<std::string>& path() const { return path_; }

  private:
    bool append(const std::string& line);
    void rotateWhenFull(std::uintmax_t adding);

    std::optional<std::string> path_;
    std::ostream* copy_;
    std::ostream& errors_;
    bool failureSaid_ = false;
};

// "2026-12-16 18:00:05": the local date and time of now.
std::string localTimeStamp();

}  // namespace vdhost
