// The SMS COM server as the gateway on Windows: the server class is taken
// when running or created (in-process or local server), then asked for ISend.
// The program opens its single-threaded apartment before the first call.
// Texts are converted from the ANSI code page to UTF-16 here, at the only
// boundary that needs them so.
#include "sendrik/gateway/com_backend.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <memory>
#include <string>

#include "sendrik/gateway/utf16_text.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// {79FD5C6B-AFF6-4117-8BE4-EE38E4E25B51}
constexpr CLSID kClsidSend = {
    0x79FD5C6B, 0xAFF6, 0x4117, {0x8B, 0xE4, 0xEE, 0x38, 0xE4, 0xE2, 0x5B, 0x51}};
// {07C9619A-AA35-454B-BBF3-E88E5BCB0BFE}
constexpr IID kIidISend = {
    0x07C9619A, 0xAA35, 0x454B, {0xBB, 0xF3, 0xE8, 0x8E, 0x5B, 0xCB, 0x0B, 0xFE}};

// ISend is dual; its own operations follow IDispatch's seven in the virtual
// table. Only the first two are called, so only they are declared.
struct ISend : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE ConnectToServer(BSTR address, LONG port, LONG* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendSMS(BSTR digits2, BSTR message, BSTR digits3,
                                              SHORT* result) = 0;
};

struct BstrFree {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrFree>;

Bstr toBstr(const std::string& systemText) {
    const std::u16string text = systemToUtf16(systemText);
    return Bstr(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                  static_cast<UINT>(text.size())));
}

std::string fromWide(const wchar_t* text, std::size_t length) {
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// The system's text for an HRESULT.
std::string systemMessage(HRESULT hr) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? fromWide(text, length) : "COM error";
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

class ComBackend : public SmsGateway {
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
    TConnectResult ConnectToServer(const std::string& address, std::int32_t port) override {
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
    ISend* send_ = nullptr;
};

}  // namespace

std::unique_ptr<SmsGateway> createComGateway() {
    return std::make_unique<ComBackend>();
}

}  // namespace sendrik::gateway
