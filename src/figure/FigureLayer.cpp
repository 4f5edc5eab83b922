#include "figure/FigureLayer.h"

#include "platform/File.h"

CFigureLayer& CFigureLayer::operator=(const FLAYER& l)
{
    name = l.name;
    line_type = l.line_type;
    handle = l.handle;
    line_color = l.line_color;
    on = l.on;
    lock = l.lock;
    clear = l.clear;
    return *this;
}

CFigureLayer::operator FLAYER() const
{
    FLAYER l;
    l.name = CString(name.str());
    l.line_type = CString(line_type.str());
    l.handle = handle;
    l.line_color = line_color;
    l.on = on;
    l.lock = lock;
    l.clear = clear;
    return l;
}

void CFigureLayer::savefile(CFile& f, bool withLock) const
{
    CRecordWriter out(f);
    savefile(out, withLock);
    out.send();
}

void CFigureLayer::savefile(CRecordWriter& out, bool withLock) const
{
    FLAYER::saveRecord(out, name.str(), handle, on, clear, lock, withLock);
}

void CFigureLayer::openfile(CFile& f, bool withLock)
{
    // All or nothing, as FLAYER reads, leaving what the form does not hold as it was;
    // the fields go straight to this record (every figure holds one).
    std::string scratch;
    const CTypeName n(readStrView(f, scratch));
    const int32_t h = readI32(f);
    const bool o = readU8(f) != 0;
    const bool c = readU8(f) != 0;
    const bool l = withLock ? readU8(f) != 0 : bool(lock);
    name = n;
    handle = h;
    on = o;
    clear = c;
    lock = l;
}

int64_t CFigureLayer::Readfile(CFile& f, bool withLock) const
{
    return FLAYER().Readfile(f, withLock);
}
