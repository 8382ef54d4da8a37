#include "sendrik/sms_table.h"

namespace sendrik {

SmsTable SMSTable;

}  // namespace sendrik
