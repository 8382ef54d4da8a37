#include "vdhost/protected_names.h"

#include <cstdlib>
#include <vector>

#include "vdhost/path_names.h"
#include "vdhost/run_record_file.h"

namespace vdhost {
namespace {

std::vector<std::string>& recordNames() {
    static std::vector<std::string> names{
        std::string(defaultRunRecordName),
        std::string(defaultRunRecordName) + std::string(olderRecordEnding)};
    return names;
}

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
    const std::string name = splitAtLastSeparator(*recordPath).name;
    if (!name.empty()) {
        recordNames().push_back(name);
        recordNames().push_back(name + std::string(olderRecordEnding));
    }
}

void protectReceivedNames(const EnvSetting& envSetting) {
    std::string listed = splitAtLastSeparator(envSetting.htIdFile).name;
    for (const std::string& name : recordNames()) {
        listed += ":" + name;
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
