#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace sms_com_server {

// What the server answers, as the environment of the program that created it
// sets it, so that a test can make each of the sender's cases happen.
struct ServerAnswers {
    // ConnectToServer's result (SMS_COM_SERVER_CONNECT, default 1: connected).
    LONG connectResult = 1;
    // SendSMS's result for a number (SMS_COM_SERVER_REFUSE, "digits=code,..."); 0 for any other.
    std::map<std::wstring, SHORT> refusals;
    // A number whose SendSMS call fails with the description after it
    // (SMS_COM_SERVER_FAIL, "digits=description").
    std::wstring failingDigits;
    std::wstring failureDescription;
    // Why the settings above could not be read; each call then fails with it.
    std::wstring settingsError;
};

ServerAnswers answersFromEnvironment();

}  // namespace sms_com_server
