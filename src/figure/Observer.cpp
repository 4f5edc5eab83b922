// Observer side of the notification bookkeeping.
#include "figure/Observer.h"

#include "figure/Subject.h"

#include <algorithm>

void CObserver::SendNotify(CString, void**) {}

CObserver::~CObserver()
{
    // Each subject drops us without calling back, so m_subjects stays intact
    // while we walk it.
    for (CSubject* s : m_subjects)
        s->dropObserver(this);
}

void CObserver::noteSubject(CSubject* s)
{
    if (std::find(m_subjects.begin(), m_subjects.end(), s) == m_subjects.end())
        m_subjects.push_back(s);
}

void CObserver::forgetSubject(CSubject* s)
{
    std::erase(m_subjects, s);
}
