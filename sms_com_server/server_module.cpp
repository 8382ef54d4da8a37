// The server's DLL: the class factory that COM asks for the SMS server class,
// and the two entry points COM calls. It registers nothing itself: the test
// that uses it writes its path under the class in the registry.
#include <objbase.h>

#include <new>

#include "send_object.h"

namespace sms_com_server {
namespace {

class SendFactory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One factory for the DLL's life: counting its references would not
    // change when it goes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        SendObject* send = new (std::nothrow) SendObject();
        if (send == nullptr) return E_OUTOFMEMORY;
        const HRESULT hr = send->QueryInterface(iid, object);
        send->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            addServerUser();
        } else {
            removeServerUser();
        }
        return S_OK;
    }
};

SendFactory factory;

}  // namespace
}  // namespace sms_com_server

extern "C" HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, sendrik::gateway::kClsidSend)) return CLASS_E_CLASSNOTAVAILABLE;
    return sms_com_server::factory.QueryInterface(iid, object);
}

extern "C" HRESULT STDMETHODCALLTYPE DllCanUnloadNow() {
    return sms_com_server::serverUsers() == 0 ? S_OK : S_FALSE;
}
