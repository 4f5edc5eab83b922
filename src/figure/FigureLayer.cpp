// CFigureLayer: the table of distinct layer records the figures hold by number, filled
// as records are first asked for and kept for the program's life (a drawing holds a few
// layers, so a few records), and the record's file forms.
#include "figure/FigureLayer.h"

#include "platform/File.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

struct FieldsHash {
    template <class F>
    std::size_t operator()(const F& f) const
    {
        uint64_t h = (uint64_t(f.name) << 32 | f.lineType) * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t(uint32_t(f.handle)) << 32 | uint32_t(f.lineColor)) * 0xC2B2AE3D27D4EB4Full;
        h ^= uint64_t(f.on) | uint64_t(f.lock) << 1 | uint64_t(f.clear) << 2;
        return std::size_t(h ^ (h >> 29));
    }
};

// The number the next new record gets.
uint32_t g_next = 1;

}  // namespace

const CFigureLayer::Record& CFigureLayer::start()
{
    static const Record record = [] {
        Record r;
        r.on = true;
        r.clear = false;
        return r;
    }();
    return record;
}

std::size_t CFigureLayer::kinds()
{
    return g_next;
}

CFigureLayer::Fields CFigureLayer::fields() const
{
    const Record& r = kept();
    return Fields{r.nameText.number(), r.lineTypeText.number(), r.handle, r.line_color, r.on, r.lock, r.clear};
}

uint32_t CFigureLayer::number(const Fields& f)
{
    static const Fields startFields;
    if (f == startFields)
        return 0;
    static std::unordered_map<Fields, uint32_t, FieldsHash> numbers;
    // The records met last: a file of many figures on one layer, and a setter run over
    // the figures of one layer, ask for the same few again and again.
    struct Recent {
        Fields fields;
        uint32_t id = UINT32_MAX;
    };
    static Recent recent[8];
    Recent& r = recent[FieldsHash()(f) & 7];
    if (r.id != UINT32_MAX && r.fields == f)
        return r.id;
    if (const auto it = numbers.find(f); it != numbers.end()) {
        r = {f, it->second};
        return it->second;
    }
    const uint32_t id = g_next++;
    const Record** block = s_blocks[id >> kBlockBits];
    if (!block)
        block = s_blocks[id >> kBlockBits] = new const Record*[std::size_t(1) << kBlockBits]();
    auto* made = new Record;
    made->nameText = CTypeName::ofNumber(f.name);
    made->lineTypeText = CTypeName::ofNumber(f.lineType);
    made->name = CString(made->nameText.str());
    made->line_type = CString(made->lineTypeText.str());
    made->handle = f.handle;
    made->line_color = f.lineColor;
    made->on = f.on;
    made->lock = f.lock;
    made->clear = f.clear;
    block[id & kBlockMask] = made;
    numbers.emplace(f, id);
    r = {f, id};
    return id;
}

CFigureLayer& CFigureLayer::operator=(const FLAYER& l)
{
    m_id = number(Fields{CTypeName(l.name).number(), CTypeName(l.line_type).number(), l.handle, l.line_color, l.on,
                         l.lock, l.clear});
    return *this;
}

template <class T>
void CFigureLayer::setField(T Fields::*member, T value)
{
    Fields f = fields();
    f.*member = value;
    m_id = number(f);
}

void CFigureLayer::setName(const CTypeName& n) { setField(&Fields::name, n.number()); }
void CFigureLayer::setLineType(const CTypeName& t) { setField(&Fields::lineType, t.number()); }
void CFigureLayer::setHandle(int h) { setField(&Fields::handle, int32_t(h)); }
void CFigureLayer::setLineColor(int c) { setField(&Fields::lineColor, int32_t(c)); }
void CFigureLayer::setOn(bool b) { setField(&Fields::on, b); }
void CFigureLayer::setLock(bool b) { setField(&Fields::lock, b); }
void CFigureLayer::setClear(bool b) { setField(&Fields::clear, b); }

void CFigureLayer::savefile(CFile& f, bool withLock) const
{
    CRecordWriter out(f);
    savefile(out, withLock);
    out.send();
}

void CFigureLayer::savefile(CRecordWriter& out, bool withLock) const
{
    const Record& r = kept();
    FLAYER::saveRecord(out, r.nameText.str(), r.handle, r.on, r.clear, r.lock, withLock);
}

void CFigureLayer::openfile(CFile& f, bool withLock)
{
    // All or nothing, as FLAYER reads, leaving what the form does not hold as it was.
    std::string scratch;
    const CTypeName n(readStrView(f, scratch));
    const int32_t h = readI32(f);
    const bool o = readU8(f) != 0;
    const bool c = readU8(f) != 0;
    Fields next = fields();
    next.lock = withLock ? readU8(f) != 0 : next.lock;
    next.name = n.number();
    next.handle = h;
    next.on = o;
    next.clear = c;
    m_id = number(next);
}

int64_t CFigureLayer::Readfile(CFile& f, bool withLock) const
{
    return FLAYER().Readfile(f, withLock);
}
