#pragma once

// The SMS COM server's class and its ISend interface, as the server was
// registered on the company's PCs: the COM gateway calls it, and our own test
// server implements it.
#include <oaidl.h>

namespace sendrik::gateway {

// {79FD5C6B-AFF6-4117-8BE4-EE38E4E25B51}
inline constexpr CLSID kClsidSend = {
    0x79FD5C6B, 0xAFF6, 0x4117, {0x8B, 0xE4, 0xEE, 0x38, 0xE4, 0xE2, 0x5B, 0x51}};
// {07C9619A-AA35-454B-BBF3-E88E5BCB0BFE}
inline constexpr IID kIidISend = {
    0x07C9619A, 0xAA35, 0x454B, {0xBB, 0xF3, 0xE8, 0x8E, 0x5B, 0xCB, 0x0B, 0xFE}};

// ISend is dual; its own operations follow IDispatch's seven in the virtual
// table. The sender calls only the first two, so only they are declared: a
// server's further operations lie behind them in its table.
struct ISend : public IDispatch {
    // 1 means connected; any other value, not connected.
    virtual HRESULT STDMETHODCALLTYPE ConnectToServer(BSTR address, LONG port, LONG* result) = 0;
    // 0 means sent; any other value is the server's failure code.
    virtual HRESULT STDMETHODCALLTYPE SendSMS(BSTR digits2, BSTR message, BSTR digits3,
                                              SHORT* result) = 0;
};

}  // namespace sendrik::gateway
