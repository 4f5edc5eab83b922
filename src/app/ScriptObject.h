// IScriptObject: the interface of an outside script host to which the main frame
// hands the document's automation objects by name ("document", "canvas", ...). The
// program never creates such a host; an add-in that brings one sets it on the frame.
#pragma once

#include "platform/Unknown.h"

extern const IID IID_IScriptObject;

class IScriptObject : public IUnknown {
public:
    // Gives the host the object under the name; a failure code refuses it.
    virtual HRESULT AddObject(const CString& bstrObjName, IUnknown* lpUnk) = 0;

protected:
    ~IScriptObject() = default;
};
