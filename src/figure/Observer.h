// CObserver: the receiving side of the program's notification by message strings.
// An observer remembers the subjects it registered with, so that destroying it takes
// it out of their lists (no subject is ever left holding a dangling observer).
#pragma once

#include "platform/String.h"

#include <memory>
#include <vector>

class CSubject;

class CObserver {
public:
    CObserver() = default;
    // A copy is a new receiver: it is registered nowhere, whatever the original was.
    CObserver(const CObserver&) {}
    // Assignment keeps this object's own registrations.
    CObserver& operator=(const CObserver&) { return *this; }

    // Receives message with its data array (layout defined per message; may be
    // null). Messages are compared case-sensitively; unknown ones are ignored.
    virtual void SendNotify(CString message, void** data);
    // Unregisters this observer from every subject it is still registered with.
    virtual ~CObserver();

    // The subjects this observer is registered with, each once, in the order of
    // first registration. Maintained by CSubject; not owned.
    const std::vector<CSubject*>& subjects() const;

private:
    friend class CSubject;
    void noteSubject(CSubject* s);
    void forgetSubject(CSubject* s);

    // Made at the first registration: most observers (every figure is one) never
    // register, and then hold a null pointer.
    std::unique_ptr<std::vector<CSubject*>> m_subjects;
};
