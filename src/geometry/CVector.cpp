// The colour triple: component-wise arithmetic, packing and its CCVRECORD.
#include "geometry/CVector.h"

#include "platform/File.h"

#include <cmath>

// Sums are not held to 0..1, so light can accumulate past 1; only toRGB limits the channels.
CCVector& CCVector::operator+=(const CCVector& c)
{
    r += c.r;
    g += c.g;
    b += c.b;
    return *this;
}

namespace {
// channel * 255 truncated toward zero, then held to 0..255.
int channel(double c)
{
    const double v = c * 255;
    // Written as a negation so that NaN also gives 0 and never reaches the int conversion.
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return int(v);
}
}  // namespace

// For example, (1, 0.5, 0) gives channels 255, 127 and 0, packed as 0xFF7F00.
int CCVector::toRGB() const
{
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

void CCVector::savefile(CFile& file) const
{
    CRecordWriter out(file);
    savefile(out);
    out.send();
}

// Does not call send, so the colour can form part of a larger record; the caller sends.
void CCVector::savefile(CRecordWriter& out) const
{
    const double v[3] = {b, g, r};
    out.f64s(v, 3);
}

void CCVector::openfile(CFile& file)
{
    // The reads must keep the b, g, r order that savefile writes.
    b = readF64(file);
    g = readF64(file);
    r = readF64(file);
}

int64_t CCVector::Readfile(CFile& file)
{
    // Three seeks of 8 bytes cover CCVRECORD_SIZE: from position 100 the answer is 124.
    int64_t pos = 0;
    for (int i = 0; i < 3; ++i)
        pos = file.Seek(8, CFile::current);
    return pos;
}

CCVector operator+(const CCVector& a, const CCVector& c)
{
    return CCVector(a.r + c.r, a.g + c.g, a.b + c.b);
}

CCVector operator-(const CCVector& a, const CCVector& c)
{
    return CCVector(a.r - c.r, a.g - c.g, a.b - c.b);
}

CCVector operator*(const CCVector& a, const CCVector& c)
{
    return CCVector(a.r * c.r, a.g * c.g, a.b * c.b);
}

CCVector operator*(const CCVector& a, double s)
{
    return CCVector(a.r * s, a.g * s, a.b * s);
}

CCVector operator/(const CCVector& c, double s)
{
    // s must not be 0: the inverse would be infinite and a zero channel would become NaN.
    const double inv = 1 / s;
    return CCVector(c.r * inv, c.g * inv, c.b * inv);
}
