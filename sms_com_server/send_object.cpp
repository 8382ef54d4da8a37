#include "send_object.h"

#include <oleauto.h>

#include <string>

namespace sms_com_server {
namespace {

LONG users = 0;

std::wstring_view view(BSTR text) {
    return {text, text != nullptr ? SysStringLen(text) : 0};
}

// A failed call carries its description, as the sender shows it.
HRESULT fail(const std::wstring& description) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(sendrik::gateway::kIidISend);
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return E_FAIL;
}

const std::wstring kNotRecorded = L"the SMS COM server cannot write its record file";

}  // namespace

LONG serverUsers() {
    return users;
}

void addServerUser() {
    InterlockedIncrement(&users);
}

void removeServerUser() {
    InterlockedDecrement(&users);
}

SendObject::SendObject() : answers_(answersFromEnvironment()) {
    addServerUser();
}

SendObject::~SendObject() {
    removeServerUser();
}

HRESULT SendObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, sendrik::gateway::kIidISend)) {
        *object = static_cast<ISend*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG SendObject::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG SendObject::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT SendObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT SendObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT SendObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return DISP_E_UNKNOWNNAME;
}

HRESULT SendObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT SendObject::ConnectToServer(BSTR address, LONG port, LONG* result) {
    if (result == nullptr) return E_POINTER;
    if (!record_.add({L"ConnectToServer", view(address), std::to_wstring(port)})) {
        return fail(kNotRecorded);
    }
    if (!answers_.settingsError.empty()) return fail(answers_.settingsError);
    *result = answers_.connectResult;
    return S_OK;
}

HRESULT SendObject::SendSMS(BSTR digits2, BSTR message, BSTR digits3, SHORT* result) {
    if (result == nullptr) return E_POINTER;
    if (!record_.add({L"SendSMS", view(digits2), view(message), view(digits3)})) {
        return fail(kNotRecorded);
    }
    if (!answers_.settingsError.empty()) return fail(answers_.settingsError);
    const std::wstring digits(view(digits2));
    if (!answers_.failingDigits.empty() && digits == answers_.failingDigits) {
        return fail(answers_.failureDescription);
    }
    const auto refusal = answers_.refusals.find(digits);
    *result = refusal != answers_.refusals.end() ? refusal->second : 0;
    return S_OK;
}

}  // namespace sms_com_server
