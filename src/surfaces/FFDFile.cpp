// CFFD: the lattice record FFDRECORD, stored after its host's curve record: the layout
// name, the host's sample top indices, the lattice's top indices and degrees, its
// points, its three knot vectors (v and w with one value more, the slot after their
// last knot), the parameters of the host's samples and the figure record. Every count
// is checked against the bytes left before anything is taken, so that a damaged record
// is a file error that changes nothing.
#include "surfaces/FFD.h"

#include "platform/File.h"

#include <algorithm>
#include <string>

namespace {

// Layout names are a few characters ("2x2x2"); a longer one is a damaged record.
constexpr int32_t kMaxTypeLength = 64;
// Sample and lattice counts beyond these are a damaged record's, not a figure's.
constexpr int32_t kMaxSamples = 1 << 20;
constexpr int32_t kMaxTop = 1 << 10;

[[noreturn]] void corrupt(CFile& f, const std::string& what)
{
    throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                         "Invalid file '" + f.GetFilePath() + "': corrupt deformation lattice (" + CString(what) +
                             ")");
}

// The head of a record, up to and with the degrees, and the sizes it gives.
struct Head {
    CString type;
    int32_t N = 0, N1 = 0;
    int32_t ncp[3] = {1, 1, 1};
    int32_t deg[3] = {1, 1, 1};

    uint64_t points() const { return uint64_t(ncp[0] + 1) * uint64_t(ncp[1] + 1) * uint64_t(ncp[2] + 1); }
    // Knots stored per direction: those in use, and one more along v and w.
    uint64_t knots(int d) const { return uint64_t(ncp[d] + deg[d] + 2 + (d > 0 ? 1 : 0)); }
    uint64_t parameters() const { return uint64_t(N + 1) * uint64_t(N1 + 1); }
    uint64_t bodyBytes() const
    {
        return (points() + parameters()) * VECRECORD_SIZE + (knots(0) + knots(1) + knots(2)) * 8;
    }
};

Head readHead(CFile& f)
{
    Head h;
    const int32_t L = readI32(f);
    if (L < 0 || L > kMaxTypeLength || uint64_t(L) > f.GetRemaining())
        corrupt(f, "layout name");
    std::string name(std::size_t(L), '\0');
    if (L > 0 && f.Read(name.data(), UINT(L)) != UINT(L))
        corrupt(f, "layout name");
    h.type = CString(name.data(), L);
    h.N = readI32(f);
    h.N1 = readI32(f);
    if (h.N < 0 || h.N > kMaxSamples || h.N1 < 0 || h.N1 > kMaxSamples)
        corrupt(f, "sample counts");
    for (int32_t& n : h.ncp) {
        n = readI32(f);
        if (n < 1 || n > kMaxTop)
            corrupt(f, "point counts");
    }
    for (int32_t& d : h.deg) {
        d = readI32(f);
        if (d != 1)  // every lattice is of degree 1
            corrupt(f, "degrees");
    }
    if (h.bodyBytes() > f.GetRemaining())
        corrupt(f, "larger than the file");
    return h;
}

}  // namespace

void CFFD::savefile(CFile& f)
{
    const std::string name = type.toStdString();
    writeI32(f, int32_t(name.size()));
    if (!name.empty())
        f.Write(name.data(), UINT(name.size()));
    const int32_t N = b ? std::max(b->N, 0) : 0, N1 = b ? std::max(b->N1, 0) : 0;
    for (int32_t v : {N, N1, int32_t(ncpu), int32_t(ncpv), int32_t(ncpw), int32_t(degu), int32_t(degv), int32_t(degw)})
        writeI32(f, v);
    const std::size_t points = pointCount();
    for (std::size_t i = 0; i < points; ++i)
        (i < CP.size() ? CP[i] : CVector()).savefile(f);
    const std::size_t knots[3] = {std::size_t(ncpu + degu + 2), std::size_t(ncpv + degv + 3),
                                  std::size_t(ncpw + degw + 3)};
    const std::vector<double>* K[3] = {&Knu, &Knv, &Knw};
    for (int d = 0; d < 3; ++d)
        for (std::size_t i = 0; i < knots[d]; ++i)
            writeF64(f, i < K[d]->size() ? (*K[d])[i] : 0.0);
    const std::size_t params = std::size_t(N + 1) * std::size_t(N1 + 1);
    for (std::size_t i = 0; i < params; ++i)
        (i < Para.size() ? Para[i] : CVector(-1, -1, -1, 1)).savefile(f);
    CFigure::savefile(f);
}

void CFFD::openfile(CFile& f)
{
    const Head h = readHead(f);
    auto readVectors = [&f](uint64_t n) {
        std::vector<CVector> v(static_cast<std::size_t>(n));
        for (CVector& p : v)
            p.openfile(f);
        return v;
    };
    std::vector<CVector> points = readVectors(h.points());
    std::vector<double> K[3];
    for (int d = 0; d < 3; ++d) {
        K[d].resize(static_cast<std::size_t>(h.knots(d)));
        for (double& k : K[d])
            k = readF64(f);
        const std::size_t inUse = std::size_t(h.ncp[d] + h.deg[d] + 2);
        for (std::size_t i = 1; i < inUse; ++i)
            if (!(K[d][i - 1] <= K[d][i]))
                corrupt(f, "knots out of order");
    }
    std::vector<CVector> params = readVectors(h.parameters());
    CFigure::openfile(f);
    // Everything is read: the lattice takes it.
    type = h.type;
    ncpu = h.ncp[0];
    ncpv = h.ncp[1];
    ncpw = h.ncp[2];
    degu = h.deg[0];
    degv = h.deg[1];
    degw = h.deg[2];
    CP = std::move(points);
    Knu = std::move(K[0]);
    Knv = std::move(K[1]);
    Knw = std::move(K[2]);
    Para = std::move(params);
    name = "CFFD";
    updatecore();
    mesh.empty();
    Mesh();
    makeMarkers();
    // The host's points are evaluated in the stored lattice when it next applies it.
    pending = true;
}

int64_t CFFD::Readfile(CFile& f)
{
    const Head h = readHead(f);
    type = h.type;
    ncpu = h.ncp[0];
    ncpv = h.ncp[1];
    ncpw = h.ncp[2];
    f.Seek(int64_t(h.bodyBytes()), CFile::current);
    return CFigure::Readfile(f);
}
