/*
 * Supplies the texts for a start that only asks for information and tells the caller whether one
 * of them is wanted. RunSendrikSms prints a returned text and ends with 0, before it installs the
 * stop signals or opens a connection; an empty optional lets the send run go ahead.
 */
#include "program_info.h"

#include "app_support/program_info.h"
#include "exit_code.h"

namespace sendrik {

// Both texts are built on every call, and the shared helper picks one or neither. The match is
// exact and needs a lone argument: "--help" alone gives the usage text, while "--help 2775" and
// "--HELP" give nothing.
std::optional<std::string> InfoRequested(const std::vector<std::string>& arguments) {
    return app_support::infoRequested(arguments, UsageText(), VersionText());
}

std::string VersionText() {
    // SENDRIK_VERSION has to be a string literal, because it is joined to its neighbours by
    // literal concatenation, not by an operator.
    return "SendrikSMS " SENDRIK_VERSION "\n";
}

// The adjacent literals merge into one before the plus sign appends ExitCodeTable(), so the codes
// are not spelled out a second time here.
std::string UsageText() {
    return "Usage: SendrikSMS [--resume | --resend-uncertain] [--progress | --quiet]\n"
           "                  [SERVER PORT [LISTFILE]]\n"
           "       SendrikSMS --collect-receipts LISTFILE [SERVER PORT]\n"
           "       SendrikSMS --help | --version\n"
           "\n"
           "Sends every message of the list file (default sms.txt in the current folder)\n"
           "through the SMS server, shows the progress in a small window, writes the\n"
           "success, failure and total logs and ends. SERVER and PORT override\n"
           "\"IP Address\" and \"Port\" of Sendrik.INI and are stored there; LISTFILE is\n"
           "used only when exactly three arguments are given. Without a display no\n"
           "window is made (a display that is named but cannot be reached gets it drawn\n"
           "off screen) and messages go to standard error.\n"
           "\n"
           "A run that stops half-way leaves a journal in the log folder. --resume sends\n"
           "only what it did not finish; messages it handed over without an answer are\n"
           "listed in LISTFILE.UNCERTAIN.Log instead of being sent again, unless\n"
           "--resend-uncertain is given.\n"
           "\n"
           "With receipts = on in the gateway settings the run also waits for delivery\n"
           "receipts and writes them to LISTFILE.DELIVERY.Log; --collect-receipts binds\n"
           "only to receive and takes the receipts still outstanding later.\n"
           "\n"
           "When standard error is a terminal, one line there shows the messages sent of\n"
           "the total, the failures, the rate and the time left, and a last line the\n"
           "counts and the run's time. --progress also writes it where standard error is\n"
           "no terminal, as one line every 10 seconds; --quiet turns it off.\n"
           "\n"
           "Exit codes:\n" +
           ExitCodeTable();
}

}  // namespace sendrik
