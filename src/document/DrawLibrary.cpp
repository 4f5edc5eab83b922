// CDraw: the symbol library and blocks. The library tree lists the blocks read from
// DXF files and the named figures of the drawing files in the "Library" folder;
// dropping a leaf places a copy. Library drawing files are ordinary drawing files of
// version 0, read here through their index and rewritten whole by the drawing file's
// own writer, so the drawing store and the listings always agree on their layout.
#include "document/Draw.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/TreeCtrl.h"

#include "figures/LibS.h"
#include "mesh/Mesh.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "platform/StandardPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

const char* const kInMemory = "In Memory Blocks";
const char* const kLocal = "Local Blocks";
const char* const kRemote = "Remote Blocks";
// Tree images: a closed and an open folder, a symbol.
constexpr int kFolderImage = 0;
constexpr int kFolderOpenImage = 1;
constexpr int kSymbolImage = 2;

// The root with this text, found by walking the visible items from the first.
HTREEITEM findRoot(const CTreeCtrl& tree, const char* text)
{
    for (HTREEITEM h = tree.GetFirstVisibleItem(); h; h = tree.GetNextVisibleItem(h))
        if (tree.GetParentItem(h) == TVI_ROOT && tree.GetItemText(h) == text)
            return h;
    return 0;
}

int imageOf(const CTreeCtrl& tree, HTREEITEM h)
{
    int image = -1, selected = -1;
    tree.GetItemImage(h, image, selected);
    return image;
}

void report(const CString& message)
{
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONERROR);
}

// The name part of a path without its extension ("Library/a.tkd" -> "a").
CString titleOf(const CFile& file)
{
    return CString(std::filesystem::path(file.GetFilePath().toStdString()).stem().string());
}

// A library title names a file of the "Library" folder only: no folder part, no
// parent step, nothing empty.
bool isLibraryTitle(const CString& title)
{
    const std::string t = title.toStdString();
    return !t.empty() && t.find('/') == std::string::npos && t.find('\\') == std::string::npos &&
           t.find("..") == std::string::npos;
}

// The library file of title: the first of the library folders that holds it; where a
// new one goes when none does.
CString libraryPath(const CString& title)
{
    const CString name = "/" + title + ".tkd";
    std::error_code ec;
    for (const CString& folder : CDraw::libraryFolders())
        if (std::filesystem::is_regular_file((folder + name).toStdString(), ec))
            return folder + name;
    const CString fresh = CDraw::newLibraryFolder();
    return (fresh.IsEmpty() ? CString("Library") : fresh) + name;
}

// One entry of a drawing file's index.
struct IndexEntry {
    uint32_t pos = 0;
    CString name;
    int32_t figtype = 0;
};

// The version of a drawing file and, for version 0, its index, read from the start;
// counts and lengths are checked against the file's size. Throws CFileException.
std::pair<int32_t, std::vector<IndexEntry>> readIndex(CFile& file)
{
    file.SeekToBegin();
    const int32_t version = readI32(file);
    std::vector<IndexEntry> entries;
    if (version != 0)
        return {version, entries};
    const int32_t n = readI32(file);
    // An entry takes at least 12 bytes.
    if (n < 0 || uint64_t(n) * 12 > file.GetRemaining())
        throw CFileException(CFileException::invalidFile, file.GetFilePath(),
                             "Invalid library file '" + file.GetFilePath() + "': figure count " + std::to_string(n));
    for (int32_t i = 0; i < n; ++i) {
        IndexEntry e;
        e.pos = readU32(file);
        e.name = readStr(file);
        e.figtype = readI32(file);
        entries.push_back(e);
    }
    return {version, entries};
}

// Keeps the process-wide view while a second drawing object reads or rewrites a
// library file: its construction and reading set the global camera, world matrix and
// frame stack, which belong to the drawing on screen.
class ViewKeeper {
public:
    ViewKeeper()
        : m_vector(snapshotVector()), m_vx(CTVector::vx), m_vy(CTVector::vy), m_vz(CTVector::vz), m_v0r(CTVector::v0r),
          m_base(CTVector::base), m_bo(CTVector::bo), m_bio(CTVector::bio), m_vbo(CTVector::vbo),
          m_vbio(CTVector::vbio), m_dc(CFigure::getDC()), m_version(CMesh::defaultVersion)
    {
    }
    ~ViewKeeper()
    {
        restoreVector(m_vector);
        CTVector::vx = m_vx;
        CTVector::vy = m_vy;
        CTVector::vz = m_vz;
        CTVector::v0r = m_v0r;
        CTVector::base = m_base;
        CTVector::bo = m_bo;
        CTVector::bio = m_bio;
        CTVector::vbo = m_vbo;
        CTVector::vbio = m_vbio;
        CFigure::setRDC(m_dc);
        CMesh::setDocumentVersion(m_version);
    }
    ViewKeeper(const ViewKeeper&) = delete;
    ViewKeeper& operator=(const ViewKeeper&) = delete;

private:
    using V = decltype(CVector::vecx);
    struct VectorStatics {
        V m[16];
        double n, f, r, l, t, b, Sx, Sy;
        unsigned char perspec;
        CVector::PLANESNAP planesnap;
    };
    static VectorStatics snapshotVector()
    {
        return VectorStatics{{CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0, CVector::vecix, CVector::veciy,
                              CVector::veciz, CVector::veci0, CVector::pvecx, CVector::pvecy, CVector::pvecz,
                              CVector::pvec0, CVector::pvecix, CVector::pveciy, CVector::pveciz, CVector::pveci0},
                             CVector::n, CVector::f, CVector::r, CVector::l, CVector::t, CVector::b, CVector::Sx,
                             CVector::Sy, CVector::perspec, CVector::planesnap};
    }
    static void restoreVector(const VectorStatics& s)
    {
        V* m[16] = {&CVector::vecx,  &CVector::vecy,  &CVector::vecz,  &CVector::vec0,  &CVector::vecix,  &CVector::veciy,
                    &CVector::veciz, &CVector::veci0, &CVector::pvecx, &CVector::pvecy, &CVector::pvecz,  &CVector::pvec0,
                    &CVector::pvecix, &CVector::pveciy, &CVector::pveciz, &CVector::pveci0};
        for (int i = 0; i < 16; ++i)
            *m[i] = s.m[i];
        CVector::n = s.n;
        CVector::f = s.f;
        CVector::r = s.r;
        CVector::l = s.l;
        CVector::t = s.t;
        CVector::b = s.b;
        CVector::Sx = s.Sx;
        CVector::Sy = s.Sy;
        CVector::perspec = s.perspec;
        CVector::planesnap = s.planesnap;
    }

    VectorStatics m_vector;
    CVector m_vx, m_vy, m_vz, m_v0r;
    std::vector<CVector> m_base, m_bo, m_bio, m_vbo, m_vbio;
    CDC* m_dc;
    int m_version;
};

// Readies g to be placed: the next handle, the current layer, selected whole and
// centred on pos.
// Steps of placing g that do not move it: the next handle, the current layer, the
// handles and the selection.
void identify(CDraw& d, CFigure* g)
{
    CString h;
    h.Format("%d", d.count);
    std::string handle = h.toStdString();
    g->setHandle(handle);
    FLAYER layer = d.currlayer;
    g->setLayer(layer);
    g->setcorevecor();
    g->updatecore();
    g->setselectmode(full);
    g->setclick(true);
}

void prepare(CDraw& d, CFigure* g, CVector pos)
{
    identify(d, g);
    g->TranslateTo(pos);
}

// Appends g (owned by the drawing from here on) with a "create" undo record and
// selects it.
void append(CDraw& d, CFigure* g)
{
    d.create(g, -1);
    d.vs.push_back(g);
}

void place(CDraw& d, CFigure* g, CVector pos)
{
    prepare(d, g, pos);
    g->updatecore();
    append(d, g);
}

// The tree of the remembered library bar; null without one or while it has no window.
CTreeCtrl* liveTree(CLibdialog* bar)
{
    if (!bar)
        return nullptr;
    CTreeCtrl& t = bar->tree();
    return t.IsWindow() ? &t : nullptr;
}

// Rewrites the library file of title: change gets the file's figures in a drawing
// object of its own and answers false to leave the file alone. The file is written
// with the drawing file's writer, version 0, through a temporary file. A file that
// does not exist yet starts empty when fresh is set.
template <class Change>
bool rewriteLibrary(CDC* hdc, const CString& title, Change change, bool fresh = false)
{
    if (!isLibraryTitle(title)) {
        report("Cannot change the library '" + title + "': the name must not hold a folder");
        return false;
    }
    const CString path = libraryPath(title);
    try {
        ViewKeeper keep;
        CDraw lib;
        std::error_code ec;
        if (!fresh || std::filesystem::exists(path.toStdString(), ec)) {
            CFile in(path.c_str(), CFile::modeRead | CFile::typeBinary);
            lib.import(hdc, in);
        }
        if (!change(lib))
            return false;
        lib.version = 0;
        lib.save(hdc, path);
        return true;
    } catch (const CFileException& e) {
        report(e.m_message);
    } catch (const std::exception& e) {
        report("Cannot change the library file '" + path + "': " + CString(e.what()));
    }
    return false;
}

}  // namespace

// ---- the folders -------------------------------------------------------------------------

CString CDraw::newLibraryFolder()
{
    const CString data = userDataFolder();
    if (data.IsEmpty())
        return CString();
    const CString folder = data + "/Library";
    std::error_code ec;
    std::filesystem::create_directories(folder.toStdString(), ec);
    return std::filesystem::is_directory(folder.toStdString(), ec) ? folder : CString();
}

std::vector<CString> CDraw::libraryFolders()
{
    std::vector<CString> out;
    std::error_code ec;
    if (std::filesystem::is_directory("Library", ec))
        out.emplace_back("Library");
    const CString user = newLibraryFolder();
    // The start folder may be the data folder itself.
    if (!user.IsEmpty() &&
        !(out.size() == 1 && std::filesystem::equivalent(out.front().toStdString(), user.toStdString(), ec)))
        out.push_back(user);
    return out;
}

// ---- the tree --------------------------------------------------------------------------

void CDraw::keepAsLibraryBlocks(std::size_t from)
{
    for (std::size_t i = from; i < vblocks.size(); ++i)
        if (vblocks[i])
            m_libraryBlocks.push_back(vblocks[i]);
}

void CDraw::dropLibraryBlocks()
{
    if (m_libraryBlocks.empty())
        return;
    const std::unordered_set<CLibS*> gone(m_libraryBlocks.begin(), m_libraryBlocks.end());
    auto leaving = [&gone](CLibS* b) { return gone.count(b) != 0; };
    std::erase_if(vblocks, leaving);
    std::erase_if(blocks, leaving);
    if (leaving(current_block))
        current_block = nullptr;
    // Placed symbols are copies: nothing else holds these blocks.
    for (CLibS* b : m_libraryBlocks)
        delete b;
    m_libraryBlocks.clear();
}

void CDraw::Initlib(CLibdialog& lbtctl)
{
    dropLibraryBlocks();
    CTreeCtrl& tree = lbtctl.tree();
    tree.DeleteAllItems();
    for (const char* root : {kInMemory, kLocal, kRemote})
        tree.InsertItem(root, kFolderImage, kFolderOpenImage);
    _lbtctl = &lbtctl;
}

namespace {

// The item of a library file under "Local Blocks" of tree (the file's title); 0 when
// there is no tree or no such root, which is reported.
HTREEITEM fileItem(CTreeCtrl* tree, const CFile& file)
{
    if (!tree)
        return 0;
    const HTREEITEM local = findRoot(*tree, kLocal);
    if (!local) {
        report("Cannot list the library file '" + file.GetFilePath() + "': the library bar has no \"Local Blocks\"");
        return 0;
    }
    return tree->InsertItem(titleOf(file), kFolderImage, kFolderOpenImage, local);
}

}  // namespace

void CDraw::InitlibDxf(CLibdialog& lbtctl, CFile& file)
{
    (void)lbtctl;
    _tctl = liveTree(_lbtctl);
    const HTREEITEM item = fileItem(_tctl, file);
    if (!item)
        return;
    for (CLibS* b : vblocks)
        if (b)
            _tctl->InsertItem(b->libname, kSymbolImage, kSymbolImage, item);
}

void CDraw::InitlibTkd(CLibdialog& lbtctl, CFile& file)
{
    (void)lbtctl;
    _tctl = liveTree(_lbtctl);
    const HTREEITEM item = fileItem(_tctl, file);
    if (!item)
        return;
    try {
        for (const IndexEntry& e : readIndex(file).second)
            _tctl->InsertItem(e.name, kSymbolImage, kSymbolImage, item);
    } catch (const CFileException& e) {
        // The blocks read so far stay placeable; the file's leaves end where it broke.
        report(e.m_message);
    }
}

// ---- placing ---------------------------------------------------------------------------

void CDraw::Insertlib(CDC* hdc, CString& f, CString& l, CVector pos)
{
    // The drop is placed like every point a tool places: the symbol's centre goes to
    // the snapped point.
    pos.w = 1;
    if (snap)
        snapClick(pos, hdc);
    const std::vector<CLibS*> named = vblocks;
    for (CLibS* b : named)
        if (b && b->libname == l)
            place(*this, b->generateCopy(), pos);
    if (f == kInMemory)
        return;
    if (!isLibraryTitle(f)) {
        report("Cannot open the library '" + f + "': the name must not hold a folder");
        return;
    }
    const CString path = libraryPath(f);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path.toStdString(), ec))
        return;
    try {
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        const auto [fileVersion, entries] = readIndex(file);
        if (fileVersion != 0) {
            candraw = true;
            return;
        }
        for (const IndexEntry& e : entries) {
            if (e.name != l)
                continue;
            if (e.figtype < 0 || e.figtype >= CLibS::kFigTypeCount || e.pos + uint64_t(4) > file.GetLength())
                break;
            file.Seek(e.pos, CFile::begin);
            if (readI32(file) != e.figtype)
                throw CFileException(CFileException::invalidFile, path,
                                     "Invalid library file '" + path + "': the symbol '" + l + "' is damaged");
            std::unique_ptr<CFigure> g;
            {
                // The records of a version-0 file, whatever version the drawing has.
                ViewKeeper keep;
                CMesh::setDocumentVersion(0);
                int (*hook)(CZarView*) = CMesh::versionHook;
                CMesh::versionHook = nullptr;
                try {
                    g.reset(CLibS::readFigure(e.figtype, file, hdc));
                } catch (...) {
                    CMesh::versionHook = hook;
                    throw;
                }
                CMesh::versionHook = hook;
            }
            place(*this, g.release(), pos);
            break;
        }
    } catch (const CFileException& e) {
        report(e.m_message);
    } catch (const std::exception& e) {
        report("Cannot place '" + l + "' from the library file '" + path + "': " + CString(e.what()));
    }
    candraw = true;
}

// ---- blocks for the DXF reader -----------------------------------------------------------

namespace {

// Every figure of the kind among f and the children of its groups, at any depth.
template <class Kind>
void forEachOf(CFigure* f, const std::function<void(Kind&)>& visit)
{
    if (auto* k = dynamic_cast<Kind*>(f)) {
        visit(*k);
    } else if (auto* group = dynamic_cast<CLibS*>(f)) {
        for (CFigure* child : group->elem)
            forEachOf<Kind>(child, visit);
    }
}

// Every circle or arc among f and the children of its groups.
void forEachCircle(CFigure* f, const std::function<void(CCercle&)>& visit) { forEachOf<CCercle>(f, visit); }

// A circle or arc that the transforms have moved, placed again by the one map from
// before, as it was before them (the transforms turn in single precision): its control
// points, centre, radius vector and defining points, and its sweep (which the turn
// replaces by its own angle).
// What placeCircle reads of a circle as it was before the transforms.
struct CircleBefore {
    CPointList ContP, CP;
    CVector Ct, r;
    std::optional<CCercle::Presses> presses;  // the construction's points, when it holds them
};

// list's points become those of from carried by map. A list that holds them already,
// bit for bit (a move without a turn or a scale, of a block whose base point is the
// origin, carries them exactly), keeps its block, which its copies and samples share.
void placePoints(CPointList& list, const CPointList& from, const std::function<CVector(const CVector&)>& map)
{
    if (from.empty())
        return;
    std::vector<CVector> placed(from.size());
    for (size_t i = 0; i < placed.size(); ++i)
        placed[i] = map(from[i]);
    if (placed.size() == list.size() && std::memcmp(placed.data(), list.data(), placed.size() * sizeof(CVector)) == 0)
        return;
    std::vector<CVector>& points = list.edit();
    std::copy(placed.begin(), placed.end(), points.begin());
}

void placeCircle(CCercle& c, const std::function<CVector(const CVector&)>& map, double sweep, const CircleBefore& before)
{
    if (before.ContP.size() == c.ContP.size() && before.CP.size() == c.CP.size()) {
        placePoints(c.ContP, before.ContP, map);
        // Control points that were the polygon's own block stay one block with it.
        if (before.CP.sharesWith(before.ContP))
            c.CP = c.ContP;
        else
            placePoints(c.CP, before.CP, map);
    }
    c.Ct = map(before.Ct);
    if (before.presses) {
        CCercle::Presses& k = c.presses();
        const CCercle::Presses& b = *before.presses;
        k = {map(b.pt), map(b.control1), map(b.control2), map(b.control3), map(b.startpoint), map(b.endpoint)};
    }
    CVector radius = map(before.Ct + before.r) - c.Ct;
    radius.w = 0;
    c.r = radius;
    c.angle = sweep;
}

// The block's figures whose meshes are long chains of points (polylines) give their
// points to a source that every placed copy shares; a copy then holds only the move
// that placed it (a chain of a few points holds them in less than a shared source).
void shareLongChains(CLibS& block)
{
    constexpr std::size_t kShared = 8;
    for (CFigure* f : block.elem) {
        if (auto* group = dynamic_cast<CLibS*>(f))
            shareLongChains(*group);
        else if (f && f->mesh.isDerived())
            f->mesh.chain().shareHeld(kShared);
    }
}

// The boxes of the placements inside a placed group, deepest first: the moves of their
// members leave a group's own box where it stood (the placed group's own is made from
// its members' boxes), and a nested placement is picked, selected and exploded by it.
void settleNestedBoxes(CLibS& group)
{
    for (CFigure* f : group.elem)
        if (auto* inner = dynamic_cast<CLibS*>(f)) {
            settleNestedBoxes(*inner);
            inner->updatecore();
        }
}

}  // namespace

void CDraw::AddBlock(std::string& name)
{
    auto* b = new CLibS(CString(name));
    blocks.push_back(b);
    vblocks.push_back(b);
}

void CDraw::AddBlock2(std::string& name, std::string& layer, std::string& handle, CVector vo)
{
    FLAYER l;
    for (const FLAYER& have : veclayer)
        if (have.name == CString(layer)) {
            l = have;
            break;
        }
    // The latest block record of the name takes the definition; older blocks of the
    // same name (an earlier import) keep theirs.
    CLibS* record = nullptr;
    for (CLibS* b : blocks)
        if (b && b->libname == CString(name))
            record = b;
    if (record) {
        record->setLayer(l);
        record->setHandle(handle);
        record->setModelOrigin(vo);
        current_block = record;
    } else {
        auto* b = new CLibS(CString(name));
        b->setLayer(l);
        b->setHandle(handle);
        b->setModelOrigin(vo);
        vblocks.push_back(b);
        current_block = b;
    }
    if (CTreeCtrl* tree = liveTree(_lbtctl))
        if (const HTREEITEM memory = findRoot(*tree, kInMemory))
            tree->InsertItem(CString(name), kSymbolImage, kSymbolImage, memory);
}

CLibS* CDraw::latestBlock(const std::string& name) const
{
    CLibS* found = nullptr;
    const CString key(name);
    for (CLibS* b : vblocks)
        if (b && b->libname == key)
            found = b;
    return found;
}

void CDraw::AddToBlock()
{
    if (fig.empty() || !current_block)
        return;
    current_block->add(fig.back());
    Delete(int(fig.size()) - 1);
    // The figure never was one of the drawing's: its handle goes back.
    if (sfit > 0)
        --sfit;
    if (count > 0)
        --count;
    if (!vhan.empty())
        vhan.pop_back();
}

int32_t CDraw::AddBlock3(std::string& name, double rot_angle, CVector vscale, CVector vo, CVector col_row_count,
                         CVector col_row_spacing)
{
    // A name defined again (a second import, a library block of the same name) places
    // its latest definition only.
    CLibS* block = latestBlock(name);
    if (!block)
        return 0;
    shareLongChains(*block);
    CFigure* g = block->generateCopy();
    identify(*this, g);
    // The block's base point goes to the insertion point; the scales and the turn are
    // about it, so every figure lands where the block's own coordinates put it.
    CVector base = block->extrasView().model_v0;
    base.w = 1;
    auto* copy = static_cast<CLibS*>(g);
    // The transforms move the figures' outlines; circles and arcs also keep their
    // centre, defining points and sweep, which are carried along here by the same map.
    const double turnCos = std::cos(double(rot_angle)), turnSin = std::sin(double(rot_angle));
    const auto place = [&](const CVector& p) {
        const double x = (p.x - base.x) * vscale.x, y = (p.y - base.y) * vscale.y, z = (p.z - base.z) * vscale.z;
        return CVector(vo.x + x * turnCos - y * turnSin, vo.y + x * turnSin + y * turnCos, vo.z + z, p.w);
    };
    struct Kept {
        CCercle* circle;
        double sweep;
        CircleBefore before;  // its curve points before the transforms
    };
    // The curves are carried by every step below but sampled once, after the last; a
    // copy of a block curve takes its box from the block curve's samples. The lists
    // serve placement after placement (one block placed thousands of times would make
    // and free them each time, between the figures it keeps).
    thread_local std::vector<CBezier*> curves;
    thread_local std::vector<const CBezier*> models;
    thread_local std::vector<Kept> kept;
    curves.clear();
    models.clear();
    kept.clear();
    forEachOf<CBezier>(g, [](CBezier& c) { curves.push_back(&c); });
    forEachOf<CBezier>(block, [](CBezier& c) { models.push_back(&c); });
    if (models.size() != curves.size())
        models.clear();
    forEachCircle(g, [](CCercle& c) {
        kept.push_back({&c, c.computeAngle(),
                        {c.ContP, c.CP, c.Ct, c.r,
                         c.holdsPresses() ? std::optional(std::as_const(c).presses()) : std::nullopt}});
    });
    // The texts' characters grow with their frames: the transforms below move the
    // frames only.
    if (vscale.x != 1.0 || vscale.y != 1.0 || vscale.z != 1.0)
        forEachOf<CTextZar>(g, [&vscale](CTextZar& t) { t.scaleCharacters(vscale.x, vscale.y, vscale.z); });
    {
        CBezier::Deferral deferral(curves);
        for (int axis = 1; axis <= 3; ++axis) {
            const double factor = axis == 1 ? vscale.x : axis == 2 ? vscale.y : vscale.z;
            if (factor == 1.0)
                continue;
            for (CFigure* c : copy->elem) {
                c->setRotateCenter(base);
                c->scale(factor, short(axis));
            }
        }
        if (rot_angle != 0.0) {
            copy->setRotateCenter(base);
            copy->rotate(rot_angle, 3);
        }
        CVector move = vo - base;
        move.w = 0;
        copy->Translate(move);
        // The map place() applies: x -> vo + R S (x - base).
        CBezier::Deferral::Map map{{{vscale.x * turnCos, -vscale.y * turnSin, 0},
                                    {vscale.x * turnSin, vscale.y * turnCos, 0},
                                    {0, 0, vscale.z}},
                                   {0, 0, 0}};
        const double at[3] = {vo.x, vo.y, vo.z}, from[3] = {base.x, base.y, base.z};
        for (int r = 0; r < 3; ++r)
            map.t[r] = at[r] - (map.a[r][0] * from[0] + map.a[r][1] * from[1] + map.a[r][2] * from[2]);
        deferral.rebuild(curves, models, map);
    }
    const bool mirrored = (vscale.x < 0) != (vscale.y < 0);
    for (const Kept& k : kept)
        placeCircle(*k.circle, place, mirrored ? -k.sweep : k.sweep, k.before);
    // What the lists hold of the copy (its points' blocks) goes with this placement.
    kept.clear();
    curves.clear();
    models.clear();
    settleNestedBoxes(*copy);
    copy->updatecore();
    append(*this, g);
    // The array is of this copy alone (other selected figures are not copied with it),
    // its columns and rows turned with the block.
    const int cols = std::max(int(col_row_count.x), 1), rows = std::max(int(col_row_count.y), 1);
    if (cols == 1 && rows == 1)
        return 1;
    const double c = std::cos(double(rot_angle)), s = std::sin(double(rot_angle));
    const CVector colStep = (polarc(1, 0, false) * c + polarc(1, std::numbers::pi / 2, false) * s) * col_row_spacing.x;
    const CVector rowStep = (polarc(1, 0, false) * -s + polarc(1, std::numbers::pi / 2, false) * c) * col_row_spacing.y;
    const CVector origin(0, 0, 0, 1);
    int32_t placed = 1;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            if (r == 0 && k == 0)
                continue;
            CVector step = colStep * double(k) + rowStep * double(r);
            step.w = 1;
            // The move carries the circles' centres and defining points with them.
            CFigure* arrayCopy = g->translatep(origin, step);
            appendArrayCopy(arrayCopy);
            ++placed;
        }
    candraw = true;
    return placed;
}

// ---- editing library files ---------------------------------------------------------------

void CDraw::addobject(CTreeCtrl& mtree, CDC* hdc)
{
    HTREEITEM item = mtree.GetSelectedItem();
    const HTREEITEM local = findRoot(mtree, kLocal);
    // With the "Local Blocks" root or nothing chosen, the symbols go to a library file
    // of the user's library folder.
    const bool fresh = !item || item == local;
    if (!fresh && (imageOf(mtree, item) == kSymbolImage || mtree.GetParentItem(item) != local))
        return;
    std::vector<CLibS*> groups;
    for (CFigure* f : vs)
        if (f && f->getName() == "CLibS")
            if (auto* g = dynamic_cast<CLibS*>(f))
                groups.push_back(g);
    if (groups.empty()) {
        report("Select a group to add it to the library: the selection holds none");
        return;
    }
    const CString title = fresh ? CString(kNewLibraryTitle) : mtree.GetItemText(item);
    // A symbol is placed by its name: a group without one is refused.
    for (CLibS* g : groups)
        if (g->getInfName().IsEmpty()) {
            report("Cannot add the group to the library '" + title +
                   "': the symbol has no name (give the group a name in Properties)");
            return;
        }
    std::vector<CLibS*> added;
    bool changed = false;
    const bool written = rewriteLibrary(hdc, title, [&](CDraw& lib) {
        for (CLibS* g : groups) {
            const CString name = g->getInfName();
            const auto held = std::find_if(lib.fig.begin(), lib.fig.end(),
                                           [&name](CFigure* f) { return f && f->getInfName() == name; });
            if (held != lib.fig.end()) {
                // A name the library holds is replaced only when the user says so.
                if (AfxMessageBox(("A symbol '" + name + "' exists: replace it?").c_str(),
                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
                    continue;
                lib.Delete(int(held - lib.fig.begin()));
            } else {
                added.push_back(g);
            }
            lib.create(g->generateCopy(), -1);
            changed = true;
        }
        // Nothing to write when every question was answered No.
        return changed;
    }, fresh);
    if (!written)
        return;
    if (fresh && local) {
        // The file's item under "Local Blocks", added when the file is new.
        item = 0;
        for (HTREEITEM h : mtree.GetChildren(local))
            if (!item && mtree.GetItemText(h) == title)
                item = h;
        if (!item)
            item = mtree.InsertItem(title, kFolderImage, kFolderOpenImage, local);
    }
    if (!item)
        return;
    for (CLibS* g : added)
        mtree.InsertItem(g->getInfName(), kSymbolImage, kSymbolImage, item);
}

void CDraw::removeobject(CTreeCtrl& mtree, CDC* hdc)
{
    const HTREEITEM leaf = mtree.GetSelectedItem();
    if (!leaf || imageOf(mtree, leaf) != kSymbolImage)
        return;
    const HTREEITEM file = mtree.GetParentItem(leaf);
    if (!file || mtree.GetItemText(file) == kInMemory)
        return;
    const CString name = mtree.GetItemText(leaf);
    const bool written = rewriteLibrary(hdc, mtree.GetItemText(file), [&](CDraw& lib) {
        for (int i = 0; i < int(lib.fig.size()); ++i)
            if (lib.fig[size_t(i)] && lib.fig[size_t(i)]->getInfName() == name) {
                lib.Delete(i);
                return true;
            }
        report("The library '" + mtree.GetItemText(file) + "' holds no symbol '" + name + "'");
        return false;
    });
    if (written)
        mtree.DeleteItem(leaf);
}
