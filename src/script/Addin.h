// The add-in contract: an add-in implements IToskZarAddin and is handed the host's
// IToskZar when it starts. CToskZarAddin is the program's own add-in object, whose
// methods report success and do nothing else; nothing in the program creates it or
// implements the host interface.
#pragma once

#include "platform/Dispatch.h"

#include <cstdint>

extern const GUID LIBID_CADADDINLib;  // version 1.0
extern const IID IID_IToskZarAddin;
extern const IID DIID__IToskZarAddinEvents;
extern const CLSID CLSID_ToskZarAddin;
extern const IID IID_IToskZar;
extern const IID DIID__IToskZarEvents;
extern const CLSID CLSID_ToskZar;

// The host's interface, declared for add-ins; results are status codes.
class IToskZar : public IDispatch {
public:
    virtual HRESULT LoadAllAdins(const char* path) = 0;
    virtual HRESULT get_MainWindow(std::int32_t* window) = 0;
    virtual HRESULT SendStatus(const char* text) = 0;
    virtual HRESULT SetAddInInfo(std::int32_t a, std::int32_t b, const char* text, std::int32_t c) = 0;
    virtual HRESULT SetAddinToolbar(std::int32_t id, const VARIANT& toolbar) = 0;
    virtual HRESULT SetViewHeading(const char* a, const char* b, const char* c) = 0;

protected:
    ~IToskZar() = default;
};

// What an add-in implements.
class IToskZarAddin {
public:
    virtual HRESULT Initialize(std::int32_t lSessionID, IToskZar* pApp, const VARIANT& bFirstTime) = 0;
    virtual HRESULT Uninitialize(std::int32_t lSessionID) = 0;

protected:
    ~IToskZarAddin() = default;
};

// Which interfaces of an object give error information.
class ISupportErrorInfo {
public:
    virtual HRESULT InterfaceSupportsErrorInfo(const IID& riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

class CToskZarAddin : public CCmdTarget, public IToskZarAddin, public ISupportErrorInfo {
public:
    CToskZarAddin() { EnableAutomation(); }
    HRESULT Initialize(std::int32_t lSessionID, IToskZar* pApp, const VARIANT& bFirstTime) override;
    HRESULT Uninitialize(std::int32_t lSessionID) override;
    // S_OK for the add-in interface, S_FALSE for any other.
    HRESULT InterfaceSupportsErrorInfo(const IID& riid) override;

    DECLARE_DISPATCH_MAP()

private:
    // The dual interface's members for late-binding hosts.
    void initializeByName(std::int32_t lSessionID, IDispatch* pApp, CVariant bFirstTime);
    void uninitializeByName(std::int32_t lSessionID);
};
