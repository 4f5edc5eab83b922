// CCVector: a colour of three doubles (red, green, blue, nominally 0..1) used by the
// shading and fill code. On file it is the 24-byte CCVRECORD, stored blue first.
#pragma once

#include <cstdint>

class CFile;
class CRecordWriter;

// CCVRECORD on file: b, g, r as little-endian doubles (note the order).
constexpr int CCVRECORD_SIZE = 24;

class CCVector {
public:
    CCVector() = default;
    CCVector(double _r, double _g, double _b) : r(_r), g(_g), b(_b) {}
    CCVector(const CCVector&) = default;
    CCVector& operator=(const CCVector&) = default;

    CCVector& operator+=(const CCVector& c);

    // 0x00RRGGBB (red in the high byte), each channel truncated and held to 0..255.
    // Not the byte order of a device-context colour value.
    int toRGB() const;

    void savefile(CFile& file) const;
    void savefile(CRecordWriter& out) const;
    void openfile(CFile& file);
    // Passes over one record; returns the file position after it.
    int64_t Readfile(CFile& file);

    double r = 0;
    double g = 0;
    double b = 0;
};

CCVector operator+(const CCVector& a, const CCVector& c);
CCVector operator-(const CCVector& a, const CCVector& c);
CCVector operator*(const CCVector& a, const CCVector& c);
CCVector operator*(const CCVector& a, double s);
CCVector operator/(const CCVector& c, double s);
