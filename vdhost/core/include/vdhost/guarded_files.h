#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vdhost/messages.h"
#include "vdhost/prompt.h"
#include "vdhost/text_file.h"

namespace vdhost {

// The file routines of the host. Each tries its operation; a failure is shown through
// fileErrHandler, and its answer repeats the operation (Retry, as often as the user asks), gives it
// up with an empty result (Cancel) or raises FatalError (a fatal error), which endOnFatalError
// turns into the end step. Relative paths count from workDir, the working directory at start-up.
//
// There is one search state: findFirst, existsFile and existsDir each start a new search and
// findNext continues the last one started.
class GuardedFiles {
  public:
    GuardedFiles(Prompt& prompt, EndStep endStep, std::filesystem::path workDir);

    // True if a search for path, directories included, finds any name. A fatal error answers false
    // instead of ending the program.
    bool existsDir(std::string_view path);
    // True if a search for path finds a plain file; false on Cancel.
    bool existsFile(std::string_view path);
    // As existsFile, but no answer at all when the user gave the test up with Cancel.
    std::optional<bool> probeFile(std::string_view path);
    // The first name (without its directory) that pattern matches, or the empty text.
    std::string findFirst(std::string_view pattern, int attributes);
    // The next name of the search in progress, or the empty text when there is none.
    std::string findNext();
    // Creates the directory; an existing directory is no error.
    void makeDir(std::string_view path);
    // Deletes the file, or every plain file a pattern matches; a missing file is no error.
    void deleteFile(std::string_view path);
    // Reads the next line of file without its line end; on Cancel line stays as it was.
    void readLine(TextFile& file, std::string& line);

    // Opens the file (found whatever the letter case of its name) for reading; none on Cancel.
    std::optional<TextFile> openTextFile(std::string_view path);
    // Reads the whole file (found whatever the letter case of its name); none on Cancel.
    std::optional<std::string> readWholeFile(std::string_view path);
    // Creates or replaces the file with the lines, each ended by CR LF. An existing file whose name
    // differs only in letter case is the one replaced. False on Cancel.
    bool writeTextFile(std::string_view path, const std::vector<std::string>& lines);

    // Runs operation, which answers a file error number (0 for success), under the same handling
    // as the routines above, showing text in the box. False when the user gave it up.
    bool guarded(std::string_view text, const std::function<int()>& operation);
    // As guarded, but a fatal error hands back fatal instead of raising it, so that the caller
    // can first finish what must not be left open; it then calls end().
    enum class Guarded { done, gaveUp, fatal };
    Guarded guardedUntilFatal(std::string_view text, const std::function<int()>& operation);

    Prompt& prompt() { return prompt_; }
    const std::filesystem::path& workDir() const { return workDir_; }
    // Raises the FatalError that ends the program once it reaches endOnFatalError.
    [[noreturn]] static void end();
    // Runs work, an entry from the window or the command line into the host: a FatalError it
    // raises takes the end step here, after the scopes it left released the line and the HTs.
    void endOnFatalError(const std::function<void()>& work) const;

  private:
    enum class Outcome { done, gaveUp, fatal };
    enum class OnFatal { end, giveUp, report };
    // Runs operation (which answers a file error number, 0 for success) until it succeeds, the
    // error is ignoredError, or the user gives it up.
    Outcome guard(std::string_view messageText, int ignoredError, OnFatal onFatal,
                  const std::function<int()>& operation);
    // Starts a new search; the error number of a failed listing, else 0.
    int startSearch(std::string_view pattern, int attributes);
    std::filesystem::path existingFile(std::string_view path) const;

    Prompt& prompt_;
    EndStep endStep_;
    std::filesystem::path workDir_;
    std::vector<std::string> searchNames_;
    std::size_t searchNext_ = 0;
};

}  // namespace vdhost
