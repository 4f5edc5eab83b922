// Observer side of the notification bookkeeping.
#include "figure/Observer.h"

#include "figure/Subject.h"

#include <algorithm>

void CObserver::SendNotify(CString, void**) {}

CObserver::~CObserver()
{
    // Each subject drops us without calling back, so m_subjects stays intact
    // while we walk it.
    if (!m_subjects)
        return;
    for (CSubject* s : *m_subjects)
        s->dropObserver(this);
}

const std::vector<CSubject*>& CObserver::subjects() const
{
    static const std::vector<CSubject*> none;
    return m_subjects ? *m_subjects : none;
}

void CObserver::noteSubject(CSubject* s)
{
    if (!m_subjects)
        m_subjects = std::make_unique<std::vector<CSubject*>>();
    if (std::find(m_subjects->begin(), m_subjects->end(), s) == m_subjects->end())
        m_subjects->push_back(s);
}

void CObserver::forgetSubject(CSubject* s)
{
    if (m_subjects)
        std::erase(*m_subjects, s);
}
