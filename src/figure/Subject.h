// CSubject: the sending side of notification by message strings. A subject keeps its
// observers in registration order (not owned); registration is two-way, so the
// destructor of either side removes it from the other's bookkeeping.
#pragma once

#include "platform/String.h"

#include <vector>

class CObserver;
class CView;

class CSubject {
public:
    CSubject() = default;
    // A copy is a new subject with no observers: the observers of the original
    // registered with the original only. The associated view is copied.
    CSubject(const CSubject& o) : view(o.view) {}
    // Assignment copies the view and keeps this subject's own observers.
    CSubject& operator=(const CSubject& o)
    {
        view = o.view;
        return *this;
    }

    // Removes every occurrence of o, keeping the order of the others.
    virtual void Unregister(CObserver* o);
    // Appends o; registering the same observer twice makes it receive every
    // message twice.
    virtual void RegisterInterest(CObserver* o);
    // Releases the list (not the observers) and tells each observer it left.
    virtual ~CSubject();

    void setview(CView* v) { view = v; }

    // Sends message to every observer in registration order. The walk runs over
    // a snapshot of the list and skips an observer that left the list (was
    // unregistered or destroyed) during the walk; it stops when this subject
    // itself is destroyed by a receiver. Observers registered during the walk
    // get the next message, not this one.
    void notify(const CString& message, void** data = nullptr);

    // Registered observers in registration order; not owned. Change it only
    // through RegisterInterest and Unregister, which keep the observers'
    // bookkeeping in step.
    std::vector<CObserver*> observers;
    // A view associated with the subject (the dialogs a view opens); not owned.
    CView* view = nullptr;

private:
    friend class CObserver;
    // Removes o from the list without calling back into o (used by o's destructor).
    void dropObserver(CObserver* o);

    // Notification walks in progress on this subject, innermost first, so the
    // destructor can tell them the subject is gone.
    struct Walk {
        Walk* outer = nullptr;
        bool subjectGone = false;
    };
    Walk* m_walks = nullptr;
};
