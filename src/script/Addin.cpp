/*
 * Holds the identifiers of the add-in contract and the program's own add-in object, which can be
 * called in two ways: through its virtual methods, or by name through its dispatch map. The
 * by-name members forward to the virtual ones, so both ways end in the same code. Nothing is
 * stored between calls, so they may come in any order.
 */
#include "script/Addin.h"

const GUID LIBID_CADADDINLib = {0x5B1E0C01, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x01}};
const IID IID_IToskZarAddin = {0x5B1E0C02, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x02}};
const IID DIID__IToskZarAddinEvents = {0x5B1E0C03, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x03}};
const CLSID CLSID_ToskZarAddin = {0x5B1E0C04, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x04}};
const IID IID_IToskZar = {0x5B1E0C05, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x05}};
const IID DIID__IToskZarEvents = {0x5B1E0C06, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x06}};
const CLSID CLSID_ToskZar = {0x5B1E0C07, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x03, 0x07}};

const CDispatchMap* CToskZarAddin::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IToskZarAddin, "Addin", {
        DispMethod("Initialize", &CToskZarAddin::initializeByName),
        DispMethod("Uninitialize", &CToskZarAddin::uninitializeByName),
    });
    return &map;
}

HRESULT CToskZarAddin::Initialize(std::int32_t, IToskZar*, const VARIANT&)
{
    return S_OK;
}

HRESULT CToskZarAddin::Uninitialize(std::int32_t)
{
    return S_OK;
}

HRESULT CToskZarAddin::InterfaceSupportsErrorInfo(const IID& riid)
{
    return riid == IID_IToskZarAddin ? S_OK : S_FALSE;
}

// The host argument is dropped and null goes on in its place, so an Initialize that uses pApp must
// allow for null.
void CToskZarAddin::initializeByName(std::int32_t lSessionID, IDispatch*, CVariant bFirstTime)
{
    Initialize(lSessionID, nullptr, bFirstTime);
}

void CToskZarAddin::uninitializeByName(std::int32_t lSessionID)
{
    Uninitialize(lSessionID);
}
