#pragma once

#include "call_record.h"
#include "sendrik/gateway/send_interface.h"
#include "server_answers.h"

namespace sms_com_server {

// One ISend object: records each call and answers as the environment asks.
// Its dispatch half knows no names: the sender calls through the virtual table.
class SendObject final : public sendrik::gateway::ISend {
  public:
    SendObject();
    SendObject(const SendObject&) = delete;
    SendObject& operator=(const SendObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

    HRESULT STDMETHODCALLTYPE ConnectToServer(BSTR address, LONG port, LONG* result) override;
    HRESULT STDMETHODCALLTYPE SendSMS(BSTR digits2, BSTR message, BSTR digits3,
                                      SHORT* result) override;

  private:
    ~SendObject();

    LONG references_ = 1;
    const ServerAnswers answers_;
    const CallRecord record_;
};

// How many objects and locks keep the server's DLL in use.
LONG serverUsers();
void addServerUser();
void removeServerUser();

}  // namespace sms_com_server
