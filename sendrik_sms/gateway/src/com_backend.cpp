// The SMS COM server as the gateway on Windows: the server class is taken
// when running or created (in-process or local server), then asked for ISend.
// Texts are converted between the ANSI code page and UTF-16 here, at the only
// boundary that needs them so.
#include "sendrik/gateway/com_backend.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "sendrik/gateway/send_interface.h"
#include "sendrik/gateway/utf16_text.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

struct BstrFree {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrFree>;

Bstr toBstr(const std::string& systemText) {
    const std::u16string text = systemToUtf16(systemText);
    return Bstr(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                  static_cast<UINT>(text.size())));
}

// Errors are shown and logged with the program's own texts, in the ANSI code
// page.
std::string fromWide(const wchar_t* text, std::size_t length) {
    return utf16ToSystem(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

std::string hexadecimal(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// The system's text for an HRESULT, or its number where the system has none
// (wine lacks the texts of most COM errors).
std::string systemMessage(HRESULT hr) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? fromWide(text, length) : "COM error " + hexadecimal(hr);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

// A failing call raises the server's own error description, or the system's
// text for the HRESULT when the server left none.
void check(HRESULT hr) {
    if (SUCCEEDED(hr)) return;
    IErrorInfo* info = nullptr;
    std::string message = systemMessage(hr);
    if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
        BSTR description = nullptr;
        if (SUCCEEDED(info->GetDescription(&description)) && description != nullptr) {
            message = fromWide(description, SysStringLen(description));
            SysFreeString(description);
        }
        info->Release();
    }
    throw GatewayError(message);
}

// The single-threaded apartment every call to the server is made in, open
// for as long as the server is held. A thread already in an apartment keeps
// it: COM then serves the calls there.
class Apartment {
  public:
    Apartment() : opened_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~Apartment() {
        if (opened_) CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

  private:
    bool opened_;
};

class ComBackend : public ISmsGateway {
  public:
    ComBackend() {
        IUnknown* server = nullptr;
        if (FAILED(GetActiveObject(kClsidSend, nullptr, &server))) {
            HRESULT hr =
                CoCreateInstance(kClsidSend, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                 IID_IUnknown, reinterpret_cast<void**>(&server));
            if (FAILED(hr)) throw GatewayError(systemMessage(hr));
        }
        HRESULT hr = server->QueryInterface(kIidISend, reinterpret_cast<void**>(&send_));
        server->Release();
        if (FAILED(hr)) throw GatewayError(systemMessage(hr));
    }
    ~ComBackend() override { send_->Release(); }
    ComBackend(const ComBackend&) = delete;
    ComBackend& operator=(const ComBackend&) = delete;

    // The server's own result: 1 means connected.
    ConnectOutcome ConnectToServer(const std::string& address, std::int32_t port) override {
        LONG result = 0;
        check(send_->ConnectToServer(toBstr(address).get(), port, &result));
        return {result == 1, {}, {}};
    }

    std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                         const std::string& digits3) override {
        SHORT result = 0;
        check(send_->SendSMS(toBstr(digits2).get(), toBstr(message).get(), toBstr(digits3).get(),
                             &result));
        return result;
    }

  private:
    // Declared first: the server is released before the apartment closes.
    Apartment apartment_;
    ISend* send_ = nullptr;
};

}  // namespace

std::unique_ptr<ISmsGateway> createComGateway() {
    return std::make_unique<ComBackend>();
}

}  // namespace sendrik::gateway
