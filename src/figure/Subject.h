// CSubject: the sending side of notification by message strings. A subject keeps its
// observers in registration order (not owned); registration is two-way, so the
// destructor of either side removes it from the other's bookkeeping.
#pragma once

#include "platform/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CObserver;
class CView;

class CSubject {
    // Notification walks in progress on this subject, innermost first, so the
    // destructor can tell them the subject is gone.
    struct Walk {
        Walk* outer = nullptr;
        bool subjectGone = false;
    };

public:
    // The registered observers, read like a vector. Nearly every subject (every
    // figure is one) never has an observer nor a view, so the list, the walks in
    // progress and the view live in one record made at the first registration or the
    // first view set, and a subject with neither holds a single null pointer.
    class ObserverList {
    public:
        using value_type = CObserver*;
        using const_iterator = std::vector<CObserver*>::const_iterator;
        using iterator = const_iterator;

        const std::vector<CObserver*>& items() const { return m_rec ? m_rec->items : none(); }
        operator const std::vector<CObserver*>&() const { return items(); }
        const_iterator begin() const { return items().begin(); }
        const_iterator end() const { return items().end(); }
        std::size_t size() const { return items().size(); }
        bool empty() const { return items().empty(); }
        CObserver* operator[](std::size_t i) const { return items()[i]; }
        friend bool operator==(const ObserverList& a, const std::vector<CObserver*>& b) { return a.items() == b; }

    private:
        friend class CSubject;
        struct Record {
            std::vector<CObserver*> items;
            Walk* walks = nullptr;
            CView* view = nullptr;
        };
        static const std::vector<CObserver*>& none();
        Record& record()
        {
            if (!m_rec)
                m_rec = std::make_unique<Record>();
            return *m_rec;
        }
        std::unique_ptr<Record> m_rec;
    };

    CSubject() = default;
    // A copy is a new subject with no observers: the observers of the original
    // registered with the original only. The associated view is copied.
    CSubject(const CSubject& o) { setview(o.getview()); }
    // Assignment copies the view and keeps this subject's own observers.
    CSubject& operator=(const CSubject& o)
    {
        setview(o.getview());
        return *this;
    }

    // Removes every occurrence of o, keeping the order of the others.
    virtual void Unregister(CObserver* o);
    // Appends o; registering the same observer twice makes it receive every
    // message twice.
    virtual void RegisterInterest(CObserver* o);
    // Releases the list (not the observers) and tells each observer it left.
    virtual ~CSubject();

    // A view associated with the subject (the dialogs a view opens); not owned. Null
    // unless set: setting null on a subject without a record makes none.
    void setview(CView* v)
    {
        if (v || observers.m_rec)
            observers.record().view = v;
    }
    CView* getview() const { return observers.m_rec ? observers.m_rec->view : nullptr; }

    // Sends message to every observer in registration order. The walk runs over
    // a snapshot of the list and skips an observer that left the list (was
    // unregistered or destroyed) during the walk; it stops when this subject
    // itself is destroyed by a receiver. Observers registered during the walk
    // get the next message, not this one.
    void notify(const CString& message, void** data = nullptr);

    // Registered observers in registration order; not owned. Change it only
    // through RegisterInterest and Unregister, which keep the observers'
    // bookkeeping in step.
    ObserverList observers;

private:
    friend class CObserver;
    // Removes o from the list without calling back into o (used by o's destructor).
    void dropObserver(CObserver* o);
};
