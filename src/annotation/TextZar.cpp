// CTextZar: construction, copies, placement of the frame by the mouse and the
// content and format setters.
#include "annotation/TextZar.h"

#include "platform/DC.h"

CZarView* CTextZar::wd = nullptr;

CTextZar::CTextZar()
{
    name = "CTextZar";
    fPrevB = false;
}

CTextZar::CTextZar(const CTextZar& o)
    : CLine(o),
      iter(o.iter),
      sbiter(o.sbiter),
      seiter(o.seiter),
      liter(o.liter),
      rec(o.rec),
      selmode(o.selmode),
      curspos(o.curspos),
      z_prev(o.z_prev),
      u_prev(o.u_prev),
      mtext(o.mtext),
      fstyle(o.fstyle),
      m_format(o.m_format),
      m_align(o.m_align)
{
}

CTextZar& CTextZar::operator=(const CTextZar& o)
{
    if (this == &o)
        return *this;
    CLine::operator=(o);
    iter = o.iter;
    sbiter = o.sbiter;
    seiter = o.seiter;
    liter = o.liter;
    rec = o.rec;
    selmode = o.selmode;
    curspos = o.curspos;
    z_prev = o.z_prev;
    u_prev = o.u_prev;
    mtext = o.mtext;
    fstyle = o.fstyle;
    m_format = o.m_format;
    m_align = o.m_align;
    return *this;
}

CTextZar::~CTextZar() = default;

CFigure* CTextZar::generateCopy()
{
    return new CTextZar(*this);
}

// ---- placement ---------------------------------------------------------------------------

void CTextZar::setPtsBegin(CVector point)
{
    rec.setPtsBegin(point);
}

void CTextZar::setMove(bool b, CVector point)
{
    rec.setMove(b, point);
}

bool CTextZar::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    return rec.draw(fPrevLine, hdc, point);
}

void CTextZar::draw(CDC* hdc)
{
    if (!hdc || mtext.IsEmpty() || ptbegin.empty())
        return;
    // One run at the frame's first corner until the glyph layout joins.
    const CPoint at = CPoint(ptbegin.front());
    hdc->SetTextColor(m_format.crTextColor);
    hdc->TextOut(at.x, at.y, mtext);
    if (!getLibstatus())
        selectSM(hdc);
}

void CTextZar::create(CVector pos)
{
    rec.create(pos);
}

bool CTextZar::getCharge()
{
    // The frame is complete only after a press and a release; either way the figure
    // takes what the frame holds.
    rec.getCharge();
    ptbegin = rec.ptbegin;
    ptend = rec.ptend;
    box = rec.box;
    mesh.empty();
    mesh.copy(rec.getMesh());
    return true;
}

void CTextZar::initL()
{
    rec.initL();
    ptbegin.clear();
    ptend.clear();
    iter = 0;
    fPrevB = false;
    selmode = false;
}

// ---- content and format ----------------------------------------------------------------------

void CTextZar::assign(CDC*, CVector p, CString s, CHARFORMAT* cf)
{
    mtext = s;
    if (cf)
        m_format = *cf;
    ptsBegin = p;
    ptbegin = {p};
    ptend = {p};
    box.empty();
    box.add(p);
    iter = s.GetLength();
    sbiter = seiter = 0;
}

CPoint CTextZar::setfont(CDC*, LOGFONT, COLORREF, CHARFORMAT cf)
{
    m_format = cf;
    return CPoint();
}

void CTextZar::setpara(CString s)
{
    const std::string a = s.str();
    if (a == "left" || a == "right" || a == "center")
        m_align = s;
}
