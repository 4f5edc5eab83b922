// CDraw: construction, destruction and the figure list.
#include "document/Draw.h"

#include <algorithm>

CDraw::CDraw()
{
    initVect();
    VinitVect();
}

CDraw::~CDraw()
{
    for (CFigure*& f : fig) {
        delete f;
        f = nullptr;
    }
}

void CDraw::create(CFigure* f)
{
    if (!f)
        return;
    CString h;
    h.Format("%d", count);
    std::string handle = h.toStdString();
    f->setHandle(handle);
    vhan.push_back(h);
    ++count;
    fig.push_back(f);
    fit = int(fig.size());
    forundo(f, "create");
}

void CDraw::forundo(CFigure* f, const CString& action)
{
    if (!f)
        return;
    undoList.push_back(action);
    vmemento.emplace_back(f->generateCopy());
}

void CDraw::removeFigure(CFigure* f)
{
    auto it = std::find(fig.begin(), fig.end(), f);
    if (it == fig.end())
        return;
    forundo(f, "delete");
    vhan.push_back(CString(f->gethandle().c_str()));
    std::erase(vs, f);
    fig.erase(it);
    fit = int(fig.size());
    delete f;
}
