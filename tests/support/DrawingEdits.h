// Edits a drawing through its own commands as a script of bytes directs: figures added,
// grouped and ungrouped, moved, turned and scaled, deleted, undone and redone, copied
// and pasted, and the camera panned, turned and zoomed. The property tests and the fuzz
// target drive it with random scripts, save the drawing, open the file and compare
// (sameDrawing).
// Coordinates come from the bytes inside a finite range; the camera steps may be any
// float, NaN and the infinities included, which the drawing must refuse.
#pragma once

#include "document/Draw.h"
#include "figure/Figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zar::edits {

// Reads the script byte by byte; past its end every read gives 0.
class Script {
public:
    Script(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A coordinate in [-1000, 1000) in steps of 1/32.
    double coordinate()
    {
        const int v = (byte() << 8) | byte();
        return (v - 32768) / 32.0;
    }
    CVector point() { return CVector(coordinate(), coordinate(), 0, 1); }
    // Any float the four bytes spell, NaN and the infinities included.
    float anyFloat()
    {
        uint8_t b[4] = {byte(), byte(), byte(), byte()};
        float f;
        std::memcpy(&f, b, sizeof f);
        return f;
    }
    // An index into a list of n (0 when the list is empty).
    std::size_t index(std::size_t n) { return n == 0 ? 0 : byte() % n; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Leaves the selection empty, as the drawing's commands expect to find it.
inline void deselectAll(CDraw& d)
{
    for (CFigure* f : d.vs)
        if (f)
            f->setSelect(false);
    d.vs.clear();
}

inline void selectOne(CDraw& d, Script& s)
{
    deselectAll(d);
    if (!d.fig.empty())
        d.Select(d.fig[s.index(d.fig.size())], nullptr, true);
}

// One edit of the script; the number of edit kinds is kKinds.
constexpr int kKinds = 16;

inline void applyOne(CDraw& d, Script& s)
{
    std::string cmd;
    switch (s.byte() % kKinds) {
    case 0: {
        const CVector a = s.point(), b = s.point();
        d.AddLine(float(a.x), float(a.y), float(b.x), float(b.y));
        break;
    }
    case 1: {
        const CVector a = s.point(), b = s.point();
        d.AddRectangle(float(a.x), float(a.y), float(b.x), float(b.y));
        break;
    }
    case 2:
    case 3: {
        std::vector<CVector> pts(2 + s.byte() % 6);
        for (CVector& p : pts)
            p = s.point();
        if (s.byte() % 2)
            d.AddLine(pts);
        else
            d.AddSpline(pts, true, nullptr);
        break;
    }
    case 4: {
        const CVector c = s.point();
        d.AddCircle(c, 1 + s.byte());
        break;
    }
    case 5: {
        const CVector a = s.point(), b = s.point(), c = s.point();
        d.AddArc(a, b, c);
        break;
    }
    case 6:
        if (d.fig.size() >= 2) {
            deselectAll(d);
            CFigure* a = d.fig[s.index(d.fig.size())];
            CFigure* b = d.fig[s.index(d.fig.size())];
            d.Group(a, b);
            deselectAll(d);
        }
        break;
    case 7:
        selectOne(d, s);
        d.ungroup(nullptr);
        deselectAll(d);
        break;
    case 8:
        if (!d.fig.empty()) {
            CFigure* f = d.fig[s.index(d.fig.size())];
            const CVector v = s.point();
            d.Move(f, CVector(v.x, v.y, 0, 0));
        }
        break;
    case 9:
        selectOne(d, s);
        d.rotate(float(s.coordinate() / 100), short(1 + s.byte() % 3));
        deselectAll(d);
        break;
    case 10:
        selectOne(d, s);
        d.scale(float(0.25 + s.byte() / 64.0), short(s.byte() % 4));
        deselectAll(d);
        break;
    case 11:
        if (!d.fig.empty())
            d.Delete(int(s.index(d.fig.size())));
        break;
    case 12:
        deselectAll(d);
        if (s.byte() % 2)
            d.undo(cmd, true);
        else
            d.redo(nullptr, cmd);
        deselectAll(d);
        break;
    case 13:
        selectOne(d, s);
        d.copy();
        deselectAll(d);
        d.paste(nullptr, s.point());
        break;
    case 14: {
        const float x = s.anyFloat(), y = s.anyFloat();
        d.translatecam(CVector(x, y, s.coordinate(), 1));
        break;
    }
    default: {
        const int axis = 1 + s.byte() % 3;
        if (s.byte() % 2)
            d.rotatecam(axis, s.anyFloat(), s.byte() % 2 != 0);
        else
            d.setzoomrat(double(s.anyFloat()), nullptr);
        break;
    }
    }
}

// Where the view shows a few fixed points round the drawing's space: their view
// coordinates (across, up and depth) under the global view as it stands. Taken before a
// drawing is saved and after it is opened again, they tell whether it shows the same
// picture, whichever work plane and camera make it.
inline std::vector<CVector> shownPoints()
{
    std::vector<CVector> out;
    for (double x : {-700.0, 0.0, 900.0})
        for (double y : {-800.0, 0.0, 600.0})
            for (double z : {-500.0, 0.0, 400.0})
                out.push_back(CVector(x, y, z, 1).camxyz());
    return out;
}

// Whether b, opened from a's file, holds a's figures (kind, every vertex position) and
// shows them as the view showed them (shown: shownPoints taken once it is saved); what
// differs first otherwise.
inline bool sameDrawing(CDraw& a, CDraw& b, const std::vector<CVector>& shown, std::string& difference)
{
    if (a.fig.size() != b.fig.size()) {
        difference = std::to_string(a.fig.size()) + " figures became " + std::to_string(b.fig.size());
        return false;
    }
    for (std::size_t i = 0; i < a.fig.size(); ++i) {
        const std::string which = "figure " + std::to_string(i) + " (" + a.fig[i]->getName().c_str() + ")";
        if (a.fig[i]->getName() != b.fig[i]->getName()) {
            difference = which + " became a " + b.fig[i]->getName().c_str();
            return false;
        }
        const std::vector<CVector> pa = a.fig[i]->getMesh()->getVectors();
        const std::vector<CVector> pb = b.fig[i]->getMesh()->getVectors();
        if (pa.size() != pb.size()) {
            difference = which + ": " + std::to_string(pa.size()) + " vertices became " + std::to_string(pb.size());
            return false;
        }
        for (std::size_t k = 0; k < pa.size(); ++k)
            if (std::memcmp(&pa[k].x, &pb[k].x, sizeof(double)) || std::memcmp(&pa[k].y, &pb[k].y, sizeof(double)) ||
                std::memcmp(&pa[k].z, &pb[k].z, sizeof(double))) {
                difference = which + ": vertex " + std::to_string(k) + " moved";
                return false;
            }
    }
    // A camera whose axes fold onto a plane (turned and zoomed by the largest floats)
    // shows no picture to compare.
    const auto unit = [](CVector v) {
        const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return len > 0 && std::isfinite(len) ? CVector(v.x / len, v.y / len, v.z / len, 0) : CVector(0, 0, 0, 0);
    };
    const CVector ax = unit(a.cam.vrx), ay = unit(a.cam.vry), az = unit(a.cam.vrz);
    if (!(std::abs((ax * ay).dot(az)) > 1e-6))
        return true;
    // Axes zoomed far apart (x and y against the depth) leave the picture only as exact
    // as the ratio of their lengths allows: a step through another work plane rounds it.
    const auto length = [](const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
    const double longest = std::max({length(a.cam.vrx), length(a.cam.vry), length(a.cam.vrz)});
    const double shortest = std::min({length(a.cam.vrx), length(a.cam.vry), length(a.cam.vrz)});
    const double spread = shortest > 0 ? std::max(1.0, longest / shortest) : 1.0;
    // A camera's inverse drops components below 1e-5: a camera turned by less than that
    // (a work plane turned so little, carried into the camera by the file) shows its
    // picture only that exactly.
    const auto slightlyTurned = [&unit](const CCAM& c) {
        for (const CVector& v : {c.vrx, c.vry, c.vrz}) {
            const CVector u = unit(v);
            for (double comp : {u.x, u.y, u.z})
                if (comp != 0 && std::abs(comp) < 1e-5)
                    return true;
        }
        return false;
    };
    const double exactness = slightlyTurned(a.cam) || slightlyTurned(b.cam) ? 2e-5 : 1e-6;
    const std::vector<CVector> now = shownPoints();
    for (std::size_t k = 0; k < now.size() && k < shown.size(); ++k) {
        const CVector &p = shown[k], &q = now[k];
        const double size = spread * (1 + std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}));
        const auto near = [size, exactness](double u, double v) { return std::abs(u - v) <= exactness * size; };
        if (!near(p.x, q.x) || !near(p.y, q.y) || !near(p.z, q.z)) {
            difference = "the view moved: a point shown at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                         std::to_string(p.z) + ") shows at (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ", " +
                         std::to_string(q.z) + ")";
            return false;
        }
    }
    return true;
}

// Every edit of the script, in order.
inline void apply(CDraw& d, Script& s)
{
    while (!s.done())
        applyOne(d, s);
    deselectAll(d);
}

}  // namespace zar::edits
