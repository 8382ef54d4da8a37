#include "run_lock_common.h"

#include "sendrik/texts.h"

namespace sendrik {

ListLockedError HeldByAnotherRun(const std::string& path) {
    return ListLockedError("another SendrikSMS run is sending this list (it holds " + path +
                           "); nothing was sent");
}

std::string LockFileName(const std::string& listFileName) {
    return listFileName + texts::kLockSuffix;
}

}  // namespace sendrik
