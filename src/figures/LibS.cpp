// CLibS: construction, deep copies and destruction of the group figure, and the
// operations on its child list. The group owns its children: every way of copying a
// group copies them, so no two groups ever hold the same child object.
#include "figures/LibS.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

CLibS::CLibS()
{
    name = "CLibS";
}

CLibS::CLibS(const CString& n) : CLibS()
{
    libname = n;
    FINFO info;
    info.name = n;
    setinfo(std::move(info));
}

CLibS::CLibS(CFile& file, CDC* hdc) : CLibS()
{
    openfile(file, hdc);
}

CLibS::CLibS(const CLibS& other) : CLibS()
{
    *this = other;
}

CLibS& CLibS::operator=(const CLibS& other)
{
    if (&other == this)
        return *this;
    copyGroup(other);
    libname = other.libname;
    libfunct = other.libfunct;
    delete[] sel;
    sel = nullptr;
    if (other.sel && other.iter > 0) {
        sel = new uint8_t[std::size_t(other.iter)];
        std::memcpy(sel, other.sel, std::size_t(other.iter));
    }
    return *this;
}

CLibS::~CLibS()
{
    deleteChildren();
    delete[] sel;
    sel = nullptr;
}

// ---- copies ------------------------------------------------------------------------------

void CLibS::deleteChildren()
{
    // Taken out of the list first: a child's destructor never sees itself listed.
    std::vector<CFigure*> old;
    old.swap(elem);
    iter = 0;
    for (CFigure* f : old)
        delete f;
}

void CLibS::copyChildren(const std::vector<CFigure*>& src)
{
    std::vector<std::unique_ptr<CFigure>> made;
    made.reserve(src.size());
    for (CFigure* f : src) {
        if (!f)
            continue;
        made.emplace_back(f->generateCopy());
        // The figure copy leaves this flag out; a copied member still draws as one.
        made.back()->setspline(f->spline);
    }
    deleteChildren();
    elem.reserve(made.size());
    for (auto& f : made)
        elem.push_back(f.release());
    iter = int(elem.size());
    // The per-child flags belong to the old list.
    delete[] sel;
    sel = nullptr;
}

void CLibS::copyGroup(const CLibS& v)
{
    if (&v == this)
        return;
    copyChildren(v.elem);
    CFigure::copy(&v);
}

void CLibS::Copy(CLibS& v)
{
    copyGroup(v);
}

void CLibS::copy(CLibS* v)
{
    if (v)
        copyGroup(*v);
}

void CLibS::copy(const CFigure* f)
{
    if (const auto* g = dynamic_cast<const CLibS*>(f))
        copyGroup(*g);
    else
        CFigure::copy(f);
}

CFigure* CLibS::generateCopy()
{
    auto* g = new CLibS();
    g->copy(this);
    return g;
}

// ---- the child list ---------------------------------------------------------------------

void CLibS::add(CFigure* el)
{
    if (!el)
        return;
    CFigure* child = el->generateCopy();
    child->setLibstatus(true);
    child->setMultselect(false);
    child->setspline(true);
    elem.push_back(child);
    iter = int(elem.size());
    delete[] sel;  // the flags no longer match the list
    sel = nullptr;
    updatecore();
}

void CLibS::init()
{
    deleteChildren();
    delete[] sel;
    sel = nullptr;
}

std::vector<CFigure*> CLibS::degroup()
{
    std::vector<CFigure*> out;
    out.reserve(elem.size());
    for (CFigure* f : elem) {
        if (!f)
            continue;
        CFigure* c = f->generateCopy();
        c->setMultselect(false);
        c->setLibstatus(false);
        c->setspline(false);
        c->setInit();
        // setLibstatus reaches the children of a group too; they stay members of it.
        if (auto* g = dynamic_cast<CLibS*>(c))
            for (CFigure* k : g->elem)
                k->setLibstatus(true);
        out.push_back(c);
    }
    return out;
}

CFigure* CLibS::getEl(int i) const
{
    if (i < 0 || i >= int(elem.size()))
        return nullptr;
    return elem[std::size_t(i)];
}

void CLibS::create(std::vector<CFigure*> l, int)
{
    // The given figures may include current children: keep those alive.
    for (CFigure*& f : elem)
        if (std::find(l.begin(), l.end(), f) != l.end())
            f = nullptr;
    deleteChildren();
    std::erase(l, nullptr);
    elem = std::move(l);
    iter = int(elem.size());
    delete[] sel;
    sel = nullptr;
}

void CLibS::copy(std::vector<CFigure*>, int) {}

void CLibS::update(CFigure* el, int pos)
{
    if (pos < 0 || pos >= int(elem.size())) {
        delete el;
        return;
    }
    CFigure*& slot = elem[std::size_t(pos)];
    if (slot == el)
        return;
    delete slot;
    slot = el;
}

uint8_t CLibS::getsel(int i) const
{
    if (!sel || i < 0 || i >= iter)
        return 0;
    return sel[i];
}

void CLibS::setMult(bool b)
{
    for (CFigure* f : elem)
        f->setMultselect(b);
}

bool CLibS::rotateSM(CDC* dc, int sens, CVector prev, CVector cur)
{
    return CFigure::rotateSM(dc, sens, prev, cur, false);
}

void CLibS::connectTo(CLibS* f, int f1, int f2, float u1, float u2)
{
    CFigure* theirs = f ? f->getEl(f2) : nullptr;
    CFigure* mine = getEl(f1);
    if (!theirs || !mine)
        return;
    const CVector p = theirs->getPoint(u1);
    const CVector q = mine->getPoint(u2);
    // Our point q goes onto their point p.
    Translate(p - q);
}
