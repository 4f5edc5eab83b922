// The pixel operations of CTransform.
#include "figure/Translate.h"

#include <cmath>

CPoint CTransform::getRotateCenter() const
{
    CVector c = rotateCenter;  // the conversion records view coordinates in the vector
    return CPoint(c);
}

void CTransform::rotateend(CPoint& p, CPoint q) const
{
    const double t = std::atan2(double(q.y), double(q.x)) - std::atan2(double(p.y), double(p.x));
    const double x = p.x, y = p.y;
    p.x = LONG(std::trunc(x * std::cos(t) + y * std::sin(t)));
    p.y = LONG(std::trunc(-x * std::sin(t) + y * std::cos(t)));
}
