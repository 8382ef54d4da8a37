// SendrikSMS: sends every message of a list file through the SMS server in
// one unattended run, showing its progress in a small window.
#include "SendrikApplication.h"

int main(int argc, char** argv) {
    return sendrik::RunSendrikSms(argc, argv);
}
