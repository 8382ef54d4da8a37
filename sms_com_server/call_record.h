#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sms_com_server {

// Every call the server is given, one UTF-8 line each: the operation and its
// arguments, separated by tabs, in the file SMS_COM_SERVER_RECORD names
// (nothing is recorded without it). Each line is appended and the file closed
// at once, so that a program that dies leaves every call before.
class CallRecord {
  public:
    CallRecord();
    // False when the file cannot be written.
    bool add(std::initializer_list<std::wstring_view> fields) const;

  private:
    std::wstring path_;
};

}  // namespace sms_com_server
