#include "sendrik/sms_table.h"

namespace sendrik {

// In a file of its own so that only programs that use the table carry its
// 90 MB and the start-up work of constructing it.
SmsTable SMSTable;

}  // namespace sendrik
