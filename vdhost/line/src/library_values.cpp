// The core keeps its own copies of the line library's values, so that it needs no C header and
// works with any library that keeps the hst_ contract; these tie them to the header our library
// is built from, so that a value changed on one side stops the build instead of the run.
#include <string_view>

#include "tlkdrv.h"
#include "vdhost/host_line.h"
#include "vdhost/ht_id_table.h"
#include "vdhost/protected_names.h"

namespace vdhost {

static_assert(hstStopped == HST_STOPPED);
static_assert(hstLastRecord == HST_LAST_RECORD);
static_assert(jobKindHtSends == HST_JOB_HT_SENDS);
static_assert(jobKindHostSends == HST_JOB_HOST_SENDS);
static_assert(jobKindEnd == HST_JOB_END);
static_assert(sendKindApInstall == HST_SEND_AP_INSTALL);
static_assert(progressMessage == HST_PROGRESS_MESSAGE);
static_assert(catchAllHtId == std::string_view(HST_ANY_HT_ID));

static_assert(errorParity == HST_ERR_PARITY);
static_assert(errorOverrun == HST_ERR_OVERRUN);
static_assert(errorFraming == HST_ERR_FRAMING);
static_assert(errorBufferFull == HST_ERR_BUFFER_FULL);
static_assert(errorFatal == HST_ERR_FATAL);
static_assert(errorTimeOut == HST_ERR_TIMEOUT);
static_assert(errorProtocol == HST_ERR_PROTOCOL);
static_assert(errorTransfer == HST_ERR_TRANSFER);
static_assert(errorFileOpen == HST_ERR_FILE_OPEN);

// Our own library's extensions, which the host reads only when that library serves it.
static_assert(extraBoxMask == HST_EXTRA_BOX_MASK);
static_assert(extraJobNumberShift == HST_EXTRA_JOB_NUMBER_SHIFT);
static_assert(extraJobNumberMask == HST_EXTRA_JOB_NUMBER_MASK);
static_assert(extraDeliveredBit == HST_EXTRA_DELIVERED_BIT);
static_assert(std::string_view(protectedNamesVariable) == HST_ENV_PROTECTED_NAMES);
static_assert(std::string_view(joinRepeatedNamesVariable) == HST_ENV_JOIN_REPEATED_NAMES);
static_assert(std::string_view(completedJobsVariable) == HST_ENV_COMPLETED_JOBS);

}  // namespace vdhost
