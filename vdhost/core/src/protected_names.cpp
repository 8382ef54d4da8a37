/*
 * Keeps the names of the host's own files and publishes them, with two other settings, as
 * environment variables. The names live in function-local statics shared by the whole process. The
 * variable is built from the lists as they stand at that moment, so run record names have to be
 * added before protectHostFileNames is called to appear in it.
 */
#include "vdhost/protected_names.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app_support/ascii_case.h"
#include "vdhost/env_file.h"
#include "vdhost/path_names.h"
#include "vdhost/run_record_file.h"

namespace vdhost {
namespace {

// The HT ID file's name from the settings of the last run; empty before the first.
std::string& htIdFileName() {
    static std::string name;
    return name;
}

std::vector<std::string>& recordNames() {
    static std::vector<std::string> names{
        std::string(defaultRunRecordName),
        std::string(defaultRunRecordName) + std::string(olderRecordEnding)};
    return names;
}

// Replaces a value that is already set, so the settings of the latest call hold.
void setVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

}  // namespace

void protectRunRecordNames(const std::optional<std::string>& recordPath) {
    if (!recordPath) {
        return;
    }
    // Only the last part of the path counts, as names are compared without their folder. It is
    // empty when the path ends in a separator, and then nothing is added.
    const std::string name = splitAtLastSeparator(*recordPath).name;
    if (!name.empty()) {
        recordNames().push_back(name);
        recordNames().push_back(name + std::string(olderRecordEnding));
    }
}

std::vector<std::string> hostFileNames() {
    std::vector<std::string> names{app_support::asciiUpperCased(envFileName),
                                   defaultEnvSetting({}).htIdFile};
    // names.back() is the default HT ID file name here, so this test has to come before the record
    // names are appended.
    if (!htIdFileName().empty() &&
        !app_support::equalsIgnoringAsciiCase(htIdFileName(), names.back())) {
        names.push_back(htIdFileName());
    }
    names.insert(names.end(), recordNames().begin(), recordNames().end());
    return names;
}

bool isHostFileName(std::string_view name) {
    const std::vector<std::string> names = hostFileNames();
    // A name that starts with a dot counts as the host's own even when it is not in the list.
    return name.starts_with('.') || std::any_of(names.begin(), names.end(), [&](const auto& own) {
               return app_support::equalsIgnoringAsciiCase(own, name);
           });
}

void protectHostFileNames(const HostSettings& settings) {
    // Stored before the loop, because hostFileNames reads it to build the list.
    htIdFileName() = splitAtLastSeparator(settings.htIdFile).name;
    std::string listed;
    for (const std::string& name : hostFileNames()) {
        // The first name gets no colon before it: three names give "A:B:C".
        listed += (listed.empty() ? "" : ":") + name;
    }
    setVariable(protectedNamesVariable, listed);
}

void joinRepeatedReceivedNames(bool appendMode) {
    setVariable(joinRepeatedNamesVariable, appendMode ? "1" : "0");
}

void keepUnreleasedJobsIn(std::string tempDir) {
    addBackslash(tempDir);
    setVariable(completedJobsVariable, tempDir + completedJobsName);
}

}  // namespace vdhost
