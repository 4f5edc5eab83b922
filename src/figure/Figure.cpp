// CFigure: construction, copying and destruction, the shared statics, the small
// accessors and the base behaviour of the virtual operations that do little or
// nothing in the base class (the larger ones live in the Figure*.cpp files).
#include "figure/Figure.h"

#include "platform/BlockPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

CVector CFigure::corepoint;
CDC* CFigure::rhdc = nullptr;

CTypeName CFigure::figureTag()
{
    static const CTypeName tag("CFigure");
    return tag;
}

// The rotation centre starts as the null vector (CSidePoint): CVector() would be a point
// with w = 1 (and a perspective-dependent z).
CFigure::CFigure()
{
    box.empty();
    vbox().empty();
}

CFigure::CFigure(const CFigure& other) : CFigure()
{
    copy(&other);
}

CFigure& CFigure::operator=(const CFigure& f)
{
    copy(&f);
    return *this;
}

void* CFigure::operator new(std::size_t bytes)
{
    return CBlockPool::take(bytes);
}

void CFigure::operator delete(void* p, std::size_t bytes) noexcept
{
    CBlockPool::give(p, bytes);
}

CFigure::~CFigure()
{
    releaseConstraints();
    releaseTexture();
    if (m_extras.owns()) {
        delete[] m_extras->hatch;
        m_extras->hatch = nullptr;
    }
    dropInteraction();
}

void CFigure::releaseTexture()
{
    // A shared record holds no grid.
    if (!m_extras.owns())
        return;
    delete[] m_extras->texels;
    m_extras->texels = nullptr;
    m_extras->texHeight = 0;
    m_extras->texWidth = 0;
}

void CFigure::setTexels(col* grid, int height, int width)
{
    releaseTexture();
    if (!grid && height == 0 && width == 0)
        return;
    CFigureExtras& e = extras();
    e.texels = grid;
    e.texHeight = height;
    e.texWidth = width;
}

namespace {

template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

uint64_t CFigure::s_rotationStarts = 0;
bool CFigure::s_marksHidden = false;

void CFigure::resetStatics()
{
    corepoint = CVector();
    rhdc = nullptr;
}

// ---- copying ------------------------------------------------------------------------

void CFigure::copy(const CFigure* f)
{
    // Copying a figure onto itself would empty its lists and mesh before reading them.
    if (!f || f == this)
        return;
    libst = f->libst;
    OpClstate = f->OpClstate;
    brk = f->brk;
    cl = f->cl;
    handle = f->handle;
    layer = f->layer;
    copyExtras(f);
    name = f->name;
    ntype = f->ntype;
    multiselect = f->multiselect;
    bcolor = f->bcolor;
    setPenBrush(f->penBrush());
    setUserStyle(f->styleDashes(), f->styleCount());  // the pattern is shared, owned by neither
    lstyle = f->lstyle;
    lwidth = f->lwidth;
    copyReference(f);
    transref = f->transref;
    setFillAlpha(f->fillAlpha());
    angle = f->angle;
    multcore = f->multcore;
    mode_texture = f->mode_texture;
    tex_vert_mode = f->tex_vert_mode;
    linestate = f->linestate;
    // Points the other figure reads from its mesh are read from the copy of that mesh
    // below, not taken into a list first (a curve would compute its samples for it).
    const bool pointsInMesh = f->ptbegin.sharesMesh();
    if (!pointsInMesh)
        ptbegin = f->ptbegin;
    ptend = f->ptend;
    // The handle points go with the box: stored when either figure holds interaction
    // state, else both follow their (equal) boxes.
    if (m_hasIa || f->m_hasIa) {
        const CInteraction* theirs = f->iaOwn();
        ia().core = f->handles();
        ia().rotHandle = theirs ? theirs->rotHandle : f->rotationHandle();
    }
    m_coreOfBox = f->m_coreOfBox;
    box = f->box;
    vbox() = f->vbox();
    if (const col* grid = f->texels()) {
        const int h = f->texHeight(), w = f->texWidth();
        const std::size_t n = std::size_t(std::max(h, 0)) * std::size_t(std::max(w, 0));
        col* mine = new col[n];
        std::copy(grid, grid + n, mine);
        setTexels(mine, h, w);
        extras().trans_col = f->extrasView().trans_col;
    }
    mesh.empty();
    mesh.copy(&f->mesh);
    if (pointsInMesh)
        ptbegin.takeMesh();
}

void CFigure::copyReference(const CFigure* f)
{
    // Written only where they differ: equal ones (the start ones of figures without
    // rare state or sharing it) leave the extras as they are.
    const CFigureExtras& o = f->extrasView();
    const CFigureExtras& mine = extrasView();
    if (sameBits(mine.lrefen, o.lrefen) && sameBits(mine.refline, o.refline))
        return;
    CFigureExtras& e = extras();
    e.lrefen = o.lrefen;
    e.refline = o.refline;
}

void CFigure::copyExtras(const CFigure* f)
{
    // The rare state copy takes over: the information, the reference direction, the clip
    // shapes and a picture file (an empty one leaves this figure's own).
    if (!m_extras && !f->m_extras)
        return;
    const CFigureExtras& o = f->extrasView();
    // What a figure without rare state of its own takes from rare state that holds
    // nothing but the information is the shared record of that information.
    if (!m_extras.owns() && o.refl.empty() && o.clipshape.empty() && o.texture_file.IsEmpty() &&
        CExtrasSlot::shareable(o.myinfo)) {
        if (f->m_extras.shared())
            m_extras.shareWith(f->m_extras);
        else
            m_extras.share(o.myinfo);
        return;
    }
    CFigureExtras& e = extras();
    e.myinfo = o.myinfo;
    e.refl = o.refl;
    e.clipshape = o.clipshape;
    if (!o.texture_file.IsEmpty())
        e.texture_file = o.texture_file;
}

bool CFigure::releaseMeasures()
{
    // A shared record holds the start measures.
    if (!m_extras.owns())
        return false;
    static const FINFO start;
    FINFO& i = m_extras->myinfo;
    i.distance = start.distance;
    i.angle = start.angle;
    i.surface = start.surface;
    if (!CExtrasSlot::restAtStart(*m_extras))
        return false;
    // Nothing but the information is left: the figure shares the record of it (none
    // when the information is the start one too).
    m_extras.share(FINFO(i));
    return !m_extras;
}

void CFigure::setinfo(FINFO i)
{
    if (!m_extras.owns() && CExtrasSlot::shareable(i))
        m_extras.share(i);
    else
        extras().myinfo = std::move(i);
}

CFigureExtras& CFigure::makeExtras()
{
    return m_extras.make();
}

const CFigureExtras& CFigure::extrasView() const
{
    static const CFigureExtras start;
    return m_extras ? *m_extras.view() : start;
}

template <class T>
void CFigure::setRare(T CFigureExtras::*member, T value, T)
{
    // Bit for bit: a -0.0 or a NaN read from a file is kept as it came. A value equal to
    // the one held (the start value of a figure without rare state) changes nothing.
    if (!sameBits(extrasView().*member, value))
        extras().*member = value;
}

void CFigure::setdistprec(double d) { setRare(&CFigureExtras::distprec, d, CFigureExtras::startDistprec); }
void CFigure::setFillAlpha(double a) { setRare(&CFigureExtras::alpha, a, CFigureExtras::startAlpha); }

void CFigure::setPenBrush(const LOGBRUSH& b)
{
    lplb.lbColor = b.lbColor;
    if (b.lbStyle != extrasView().penBrushStyle || b.lbHatch != extrasView().penBrushHatch) {
        extras().penBrushStyle = b.lbStyle;
        extras().penBrushHatch = b.lbHatch;
    }
}

void CFigure::setUserStyle(DWORD* dashes, DWORD count)
{
    if (dashes == extrasView().lpStyle && count == extrasView().dwStyleCount)
        return;
    CFigureExtras& e = extras();
    e.lpStyle = dashes;
    e.dwStyleCount = count;
}

void CFigure::setCurrentAlpha(float a)
{
    setRare(&CFigureExtras::current_alpha, a, CFigureExtras::startCurrentAlpha);
}

void CFigure::add(const CFigure* f)
{
    if (!f)
        return;
    // Copies first: f may be this figure.
    const PointList b = f->ptbegin, e = f->ptend, c = f->handles();
    const std::vector<CFigure*> shapes = f->extrasView().clipshape;
    ptbegin.insert(ptbegin.end(), b.begin(), b.end());
    ptend.insert(ptend.end(), e.begin(), e.end());
    if (!shapes.empty())
        extras().clipshape.insert(extras().clipshape.end(), shapes.begin(), shapes.end());
    if (!c.empty()) {
        // The appended list is no longer the handles of one box: it is stored.
        std::vector<CVector>& own = ia().core;
        own.insert(own.end(), c.begin(), c.end());
        m_coreOfBox = false;
    }
    box = f->box;
    vbox() = f->vbox();
    if (f == this) {
        const CMesh own(mesh);
        mesh.add(&own);
    } else {
        mesh.add(&f->mesh);
    }
}

CFigure* CFigure::generateCopy()
{
    auto* f = new CFigure();
    f->copy(this);
    return f;
}

// ---- construction of the geometry ---------------------------------------------------

void CFigure::createobj(std::vector<CVector> b, std::vector<CVector> e)
{
    ptbegin.swap(b);
    ptend.swap(e);
    updatecore();
    setInit();
}

void CFigure::createobj(CMesh* m)
{
    if (m && m != &mesh)
        mesh.copy(m);
    updatecore();
    setInit();
}

void CFigure::addvec(std::vector<CVector> b, std::vector<CVector> e)
{
    ptbegin = std::move(b);
    ptend = std::move(e);
    updatecore();
}

void CFigure::createvec()
{
    ptbegin.push_back(iaView().ptsBegin);
    ptend.push_back(iaView().ptsEnd);
    updatecore();
}

// ---- statics and notification ----------------------------------------------------------

void CFigure::setcorevecor()
{
    corepoint = centreHandle();
}

void CFigure::sendclickNotify()
{
    notify("click", nullptr);
}

void CFigure::setInterest(CSubject* s)
{
    if (s)
        s->RegisterInterest(this);
}

// ---- style -----------------------------------------------------------------------------

void CFigure::setLcolor(CDC* dc, COLORREF line, COLORREF fill)
{
    lplb.lbColor = line;
    lcolor = line;
    if (fill == kNoFillColour)
        return;
    bcolor = fill;
    if (m_extras.owns())
        m_extras->texture_file.Empty();
    mode_texture = none;
    tex_vert_mode = backcolor;
    cl = true;
    UpdateTexture(dc);
}

void CFigure::unfill(CDC*)
{
    cl = false;
}

void CFigure::setlistyle(unsigned long s)
{
    lstyle = int(uint32_t(s) | 0x10200u);
}

void CFigure::setliwidth(double w)
{
    lwidth = int(std::trunc(w));
}

// ---- accessors -------------------------------------------------------------------------

CVector CFigure::getCenter()
{
    updatecore();
    return centreHandle();
}

CVector CFigure::getstartPoint()
{
    return mesh.Vector(0);
}

std::vector<CVector>* CFigure::getpt()
{
    return new std::vector<CVector>(mesh.getVectors());
}

void CFigure::updatepts()
{
    auto assign = [](PointList& list) {
        for (CVector& p : list) {
            const CVector c = p;
            p.assignPL(c);
        }
    };
    assign(ptbegin.own());
    if (!ptend.empty())
        assign(ptend.edit());
}

// Maps every mesh vertex from work-plane coordinates onto the work-plane axes.
static void mapOntoWorkPlane(CMesh& mesh)
{
    CVector X = CVector().getcoorx();
    CVector Y = CVector().getcoory();
    CVector Z = CVector().getcoorz();
    for (auto it = mesh.vbegin(); it != mesh.vend(); ++it) {
        CVector& v = it->second->v;
        const double x = v.x, y = v.y, z = v.z;
        v.x = x * X.x + y * Y.x + z * Z.x;
        v.y = x * X.y + y * Y.y + z * Z.y;
        v.z = x * X.z + y * Y.z + z * Z.z;
    }
}

void CFigure::v3D()
{
    mapOntoWorkPlane(mesh);
}

void CFigure::v2D()
{
    mapOntoWorkPlane(mesh);
}

void CFigure::setintersect(bool f, CVector p)
{
    intersectv = f;
    CInteraction& s = ia();
    s.snapv.push_back(p);
    s.vintersect = p;
}

// ---- virtual operations with a small base behaviour -----------------------------------

bool CFigure::getCharge(CDC*) { return false; }

void CFigure::UpdateMesh()
{
    mesh.UpdateVertex();
    carryRotateCenter();
}

void CFigure::carryRotateCenter()
{
    CVector c;
    c.assign(rotateCenter, 1);
    rotateCenter = c;
}

void CFigure::editobj(CVector) {}
void CFigure::editobj(CDC*) {}

CVector CFigure::getPoint(float u)
{
    return mesh.getVector(u);
}

CVector* CFigure::getVector() { return nullptr; }
void CFigure::UpdateTransparency() {}
void CFigure::degel() {}
void CFigure::surface(CDC*) {}
void CFigure::setLibstatusV(bool) {}
void CFigure::setselectmode(SELECT s) { select = s; }

void CFigure::deleteobj()
{
    mesh.empty();
    ptbegin.clear();
    ptend.clear();
    linestate = D0;
    layer.setClear(true);
    layer.setOn(false);
    click = false;
}

void CFigure::setLibstatus(bool b) { libst = b; }

void CFigure::setrecselect(int t)
{
    if (t == 0)
        recselectpoint = fsca;
    else if (t == 1)
        recselectpoint = vsca;
    else if (t == 2)
        recselectpoint = hsca;
}

void CFigure::setmultcore(bool b) { multcore = b; }
std::vector<CVector> CFigure::getSvec() { return iaView().selectvec; }
CPoint CFigure::textend(CDC*) { return {0, 0}; }
CPoint CFigure::deletetext(CDC*) { return {0, 0}; }
CPoint CFigure::texthome(CDC*) { return {0, 0}; }
void CFigure::setTransref(bool b) { transref = b; }
CPoint CFigure::setfont(CDC*, LOGFONT, COLORREF, CHARFORMAT) { return {0, 0}; }
void CFigure::cursorOn(CWnd*, CDC*) {}
CPoint CFigure::kbmovecurs(CDC*, CString&) { return {0, 0}; }
CPoint CFigure::entertext(CDC*) { return {0, 0}; }
CPoint CFigure::deleteback(CDC*) { return {0, 0}; }
CPoint CFigure::drawtext(CDC*, unsigned) { return {0, 0}; }
void CFigure::orient(double) {}

std::vector<CVector> CFigure::getSelectvec(CVector p)
{
    inRegion(p);
    return iaView().selectvec;
}

void CFigure::setType(CString) {}
void CFigure::clear() {}
void CFigure::create(CVector) {}
void CFigure::setRotClick(bool b) { rotclick = b; }
void CFigure::drawinit(CDC*, CVector, CVector) {}
void CFigure::draw(CDC*) {}
bool CFigure::draw(bool, CDC*, CVector) { return true; }
void CFigure::openfile(CDC*, CFile&) {}
void CFigure::savefile(CDC*, CFile&) {}
void CFigure::savefiledxf(CStdioFile&) {}
void CFigure::setInit() {}
void CFigure::setMultselect(bool b) { multiselect = b; }
void CFigure::drawTrans(CDC*) {}
void CFigure::setPtsBegin(CVector p) { ia().ptsBegin = p; }
void CFigure::setLayer(FLAYER& l) { layer = l; }
