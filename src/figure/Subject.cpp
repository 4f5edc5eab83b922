// Subject side of the notification bookkeeping and the safe notification walk.
#include "figure/Subject.h"

#include "figure/Observer.h"

#include <algorithm>

const std::vector<CObserver*>& CSubject::ObserverList::none()
{
    static const std::vector<CObserver*> empty;
    return empty;
}

void CSubject::Unregister(CObserver* o)
{
    if (!observers.m_rec)
        return;
    const auto removed = std::erase(observers.m_rec->items, o);
    if (removed && o)
        o->forgetSubject(this);
}

void CSubject::RegisterInterest(CObserver* o)
{
    observers.record().items.push_back(o);
    if (o)
        o->noteSubject(this);
}

CSubject::~CSubject()
{
    if (!observers.m_rec)
        return;
    for (Walk* w = observers.m_rec->walks; w; w = w->outer)
        w->subjectGone = true;
    // forgetSubject is idempotent, so an observer listed twice is harmless.
    for (CObserver* o : observers)
        if (o)
            o->forgetSubject(this);
}

void CSubject::dropObserver(CObserver* o)
{
    if (observers.m_rec)
        std::erase(observers.m_rec->items, o);
}

void CSubject::notify(const CString& message, void** data)
{
    // Registers the walk for the destructor and unregisters it on every way out
    // (including an exception from a receiver), unless the subject is gone.
    struct Guard {
        CSubject* subject;
        Walk walk;
        explicit Guard(CSubject* s) : subject(s)
        {
            walk.outer = s->observers.m_rec->walks;
            s->observers.m_rec->walks = &walk;
        }
        ~Guard()
        {
            if (!walk.subjectGone)
                subject->observers.m_rec->walks = walk.outer;
        }
    };

    // Without a registration there is nobody to tell (and no record to walk on).
    if (!observers.m_rec)
        return;
    const std::vector<CObserver*> snapshot = observers.items();
    Guard guard(this);
    // Index into the snapshot: an observer listed twice is called twice, and its
    // k-th call needs at least k entries of it still in the list.
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        CObserver* o = snapshot[i];
        if (!o)
            continue;
        const auto before = std::count(snapshot.begin(), snapshot.begin() + std::ptrdiff_t(i), o);
        if (std::count(observers.begin(), observers.end(), o) <= before)
            continue;  // left the list (unregistered or destroyed) during the walk
        o->SendNotify(message, data);
        if (guard.walk.subjectGone)
            return;  // a receiver destroyed this subject: touch nothing of it
    }
}
