// CCercle: the drawing-file record CIRCRECORD (the 176-byte centre block, i32 start,
// then the curve record BEZRECORD), its reader for the drawing and for group children
// (FIGTYPE 4), and the DXF entity: CIRCLE for a full circle, the SPLINE of the display
// form for arcs and ellipses.
#include "curves/Cercle.h"

#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "platform/File.h"
#include "platform/StdioFile.h"

using namespace std::string_literals;

namespace {

constexpr int32_t kFigType = 4;
// Bytes of the centre block: 112 bytes of zeros, the centre's x, y, z and w, then 32
// bytes of zeros. The zeros are the places of the projection by-products the point
// type once carried; no reader gives them a meaning.
constexpr uint64_t kCentreBlock = 176;
constexpr int kCentreLead = 112;

void writeCentre(CFile& f, const CVector& c)
{
    static constexpr char zeros[kCentreLead] = {};
    f.Write(zeros, UINT(kCentreLead));
    for (double v : {c.x, c.y, c.z, c.w})
        writeF64(f, v);
    f.Write(zeros, UINT(kCentreBlock - kCentreLead - 32));
}

// The centre's x, y, z and w; the rest of the block means nothing to a reader.
CVector readCentre(CFile& f)
{
    if (f.GetRemaining() < kCentreBlock + 4)
        throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                             "Invalid file '" + f.GetFilePath() + "': corrupt circle record (the record ends early)");
    f.Seek(kCentreLead, CFile::current);
    CVector c;
    c.x = readF64(f);
    c.y = readF64(f);
    c.z = readF64(f);
    c.w = readF64(f);
    f.Seek(int64_t(kCentreBlock) - kCentreLead - 32, CFile::current);
    return c;
}

}  // namespace

CCercle::CCercle(CFile& file) : CCercle()
{
    prevref = 0;
    prevf = "";
    openfile(file);
}

void CCercle::registerReaders()
{
    CLibS::registerReader(kFigType, [](CFile& f, CDC*) -> CFigure* { return new CCercle(f); });
}

void CCercle::savefile(CFile& f)
{
    writeCentre(f, Ct);
    writeI32(f, start);
    CBezier::savefile(f);
}

void CCercle::openfile(CFile& f)
{
    Ct = readCentre(f);
    start = readI32(f);
    try {
        CBezier::openfile(f);
    } catch (...) {
        name = "CCercle";
        throw;
    }
    chain = false;
    name = "CCercle";
}

int64_t CCercle::Readfile(CFile& f)
{
    Ct = readCentre(f);
    start = readI32(f);
    const int64_t at = CBezier::Readfile(f);
    name = "CCercle";
    return at;
}

void CCercle::savefiledxf(CStdioFile& f)
{
    if (!hasShape())
        return;  // no shape, no entity
    if (!isFullCircle()) {
        CBezier::savefiledxf(f);
        return;
    }
    dxf::group(f, 0, "CIRCLE");
    dxf::group(f, 5, dxf::entityHandle(CFigure::handle));
    dxf::group(f, 330, "1F");
    dxf::group(f, 100, "AcDbEntity");
    dxf::group(f, 8, dxf::utf8(layer.name.toStdString()));
    dxf::writeStyle(f, this);
    dxf::group(f, 100, "AcDbCircle");
    dxf::groupReal(f, 10, Ct.x);
    dxf::groupReal(f, 20, Ct.y);
    dxf::groupReal(f, 30, Ct.z);
    dxf::groupReal(f, 40, absc(ContP.front() - Ct, false));
}
