// CExtrasSlot: the shared records of figures whose extras hold nothing but the user's
// information. They are kept in a table by their information while a figure holds
// them, and freed by the last figure that lets go.
#include "figure/FigureExtras.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

struct CExtrasSlot::Shared {
    CFigureExtras record;
    std::string key;
    std::atomic<uint32_t> holders{0};
};

namespace {

template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The table's key of an information record: its strings, each after its length, and
// the cost's bits (the measures are the start ones in every shared record).
std::string keyOf(const FINFO& info)
{
    std::string key;
    for (const CString* s : {&info.name, &info.description, &info.author}) {
        key += std::to_string(s->GetLength());
        key += ':';
        key.append(s->c_str(), std::size_t(s->GetLength()));
    }
    key.append(reinterpret_cast<const char*>(&info.cost), sizeof info.cost);
    return key;
}

// Figures are made and freed on more than one thread (the readers, the workers of
// the measures): the table and the last release go under one lock.
struct Table {
    std::mutex lock;
    std::unordered_map<std::string, void*> records;
};

Table& table()
{
    // Never destroyed: figures freed while the program ends still find it.
    static Table* t = new Table();
    return *t;
}

}  // namespace

bool CExtrasSlot::shareable(const FINFO& info)
{
    static const FINFO start;
    return sameBits(info.distance, start.distance) && sameBits(info.angle, start.angle) &&
           sameBits(info.surface, start.surface);
}

bool CExtrasSlot::restAtStart(const CFigureExtras& e)
{
    static const CFigureExtras start;
    const CRay& r = e.refRay;
    const CRay& r0 = start.refRay;
    return sameBits(e.blend_p, start.blend_p) && sameBits(e.blend_plane, start.blend_plane) &&
           sameBits(e.blend_radius, start.blend_radius) && e.blend_mode == start.blend_mode &&
           e.trans_col == start.trans_col && e.texture_file.IsEmpty() && !e.im && e.hatchrect == start.hatchrect &&
           !e.hatch && e.clipshape.empty() && e.refl.empty() && sameBits(e.dir, start.dir) && !e.constraint &&
           e.vconstraint.empty() && sameBits(e.model_v0, start.model_v0) && sameBits(e.v0, start.v0) &&
           sameBits(e.lrefen, start.lrefen) && sameBits(e.refline, start.refline) && sameBits(r.porg, r0.porg) &&
           sameBits(r.phead, r0.phead) && sameBits(r.p0, r0.p0) && sameBits(r.d, r0.d) && r.segment == r0.segment &&
           sameBits(e.distprec, start.distprec) && sameBits(e.current_alpha, start.current_alpha) && !e.lpStyle &&
           e.dwStyleCount == start.dwStyleCount && !e.texels && e.texHeight == start.texHeight &&
           e.texWidth == start.texWidth && sameBits(e.alpha, start.alpha) && e.penBrushStyle == start.penBrushStyle &&
           e.penBrushHatch == start.penBrushHatch;
}

const CFigureExtras* CExtrasSlot::sharedRecord() const
{
    return &reinterpret_cast<const Shared*>(m_bits & ~uintptr_t(1))->record;
}

CFigureExtras& CExtrasSlot::make()
{
    reset();
    auto* e = new CFigureExtras();
    m_bits = reinterpret_cast<uintptr_t>(e);
    return *e;
}

void CExtrasSlot::share(const FINFO& info)
{
    static const FINFO start;
    FINFO held = info;
    held.distance = start.distance;
    held.angle = start.angle;
    held.surface = start.surface;
    if (held.name.IsEmpty() && held.description.IsEmpty() && held.author.IsEmpty() && sameBits(held.cost, start.cost)) {
        reset();
        return;
    }
    std::string key = keyOf(held);
    if (shared() && reinterpret_cast<const Shared*>(m_bits & ~uintptr_t(1))->key == key)
        return;
    Shared* s = nullptr;
    {
        Table& t = table();
        const std::lock_guard<std::mutex> hold(t.lock);
        void*& slot = t.records[key];
        if (!slot) {
            auto* made = new Shared();
            made->record.myinfo = std::move(held);
            made->key = std::move(key);
            slot = made;
        }
        s = static_cast<Shared*>(slot);
        s->holders.fetch_add(1, std::memory_order_relaxed);
    }
    reset();
    m_bits = reinterpret_cast<uintptr_t>(s) | 1u;
}

void CExtrasSlot::shareWith(const CExtrasSlot& other)
{
    if (&other == this || !other.shared())
        return;
    if (m_bits == other.m_bits)
        return;
    // The other slot holds the record, so it cannot go meanwhile.
    reinterpret_cast<Shared*>(other.m_bits & ~uintptr_t(1))->holders.fetch_add(1, std::memory_order_relaxed);
    reset();
    m_bits = other.m_bits;
}

void CExtrasSlot::unshare()
{
    // The shared record holds no owned pointers: a member-wise copy is a record of its own.
    auto* e = new CFigureExtras(*sharedRecord());
    reset();
    m_bits = reinterpret_cast<uintptr_t>(e);
}

std::size_t CExtrasSlot::sharedRecords()
{
    Table& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    return t.records.size();
}

void CExtrasSlot::reset()
{
    if (!m_bits)
        return;
    if (!shared()) {
        delete reinterpret_cast<CFigureExtras*>(m_bits);
        m_bits = 0;
        return;
    }
    auto* s = reinterpret_cast<Shared*>(m_bits & ~uintptr_t(1));
    m_bits = 0;
    Table& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    if (s->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        t.records.erase(s->key);
        delete s;
    }
}
