// CFigure: the measures every figure keeps in its information record: outline
// length, signed area and the angle of a picked segment. They read the mesh
// positions in ascending vertex id as an open chain (no closing segment).
#include "figure/Figure.h"

#include <cmath>

void CFigure::computedist()
{
    myinfo.distance = 0;
    ptbegin = mesh.getVectors();
    for (size_t i = 0; i + 1 < ptbegin.size(); ++i) {
        const CVector& a = ptbegin[i];
        const CVector& b = ptbegin[i + 1];
        myinfo.distance += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                                     (b.z - a.z) * (b.z - a.z));
    }
}

// Trapezoid sum over x and y; negative for an anticlockwise run of positions.
void CFigure::computesurface()
{
    ptbegin = mesh.getVectors();
    double s = 0;
    for (size_t i = 0; i + 1 < ptbegin.size(); ++i) {
        const CVector& a = ptbegin[i];
        const CVector& b = ptbegin[i + 1];
        s += (b.x - a.x) * (b.y + a.y);
    }
    myinfo.surface = s / 2.0;
}

// Radians from the reference direction, both read along the work-plane axes; not
// normalised.
void CFigure::computeangle(CVector a, CVector b)
{
    myinfo.angle = argu(b - a, false) - argu(refline, false);
}

void CFigure::updateinfo()
{
    computedist();
    computesurface();
}

// The first segment whose line passes within 25 drawing units of p, with p no
// farther than 20 units beyond the half-length from its midpoint, gives the angle.
bool CFigure::takeinfo(CVector p)
{
    updateinfo();
    ptbegin = mesh.getVectors();
    for (size_t i = 0; i + 1 < ptbegin.size(); ++i) {
        const CVector a = ptbegin[i];
        const CVector b = ptbegin[i + 1];
        const CVector A = p - a;
        const CVector B = b - a;
        const CVector M = (a + b) / 2.0;
        const double h = absc(M - a, false);
        const double m = absc(M - p, false);
        // A segment of zero length has no line: its distance is NaN and fails.
        const double d = pointtoVector(B, A, nullptr);
        if (d <= 25.0 && h + 20.0 >= m) {
            computeangle(a, b);
            return true;
        }
    }
    return false;
}
