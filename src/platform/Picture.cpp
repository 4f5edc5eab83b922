// Picture files through Qt's image readers and writers, converted to and from the
// plain pixel arrays of Picture.h.
#include "platform/Picture.h"

#include <QImage>
#include <QString>

namespace {

QString pathOf(const char* path)
{
    return QString::fromLocal8Bit(path ? path : "");
}

} // namespace

// The checks run from cheap to costly: path, decoding, then the copy into out. A decoding failure
// shows as a null image, and pixels are stored only after that test.
bool loadPicture(const char* path, Picture& out)
{
    out = Picture();
    if (!path || !*path)
        return false;
    QImage img(pathOf(path));  // the reader finds the format from the content
    if (img.isNull())
        return false;
    // Depth and alpha are read from the image as decoded, before the conversion below: the
    // converted one would report 32 bits and an alpha channel for every file.
    out.bitsPerPixel = img.depth();
    out.hasAlpha = img.hasAlphaChannel();
    // Straight ARGB32: palette pictures (indexed 1, 4, 8 bits) become their
    // palette colours, opaque formats get alpha 255.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    out.width = argb.width();
    out.height = argb.height();
    // Each side is widened before multiplying, so the product of two large sides is not formed in
    // int.
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            const QRgb c = row[x];
            // Row after row without gaps: in a picture 4 wide, x = 1, y = 2 lands at 2 * 4 + 1 =
            // 9, the place Picture::at reads.
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                PicturePixel{BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)), BYTE(qAlpha(c))};
        }
    }
    return true;
}

bool savePicture(const char* path, const Picture& pic, const char* format)
{
    // Picture::at does not check its index, so the pixel count must match the sides before the
    // loop. isNull comes first because a negative side would turn into a huge unsigned number in
    // the product.
    if (!path || pic.isNull() || pic.pixels.size() != std::size_t(pic.width) * std::size_t(pic.height))
        return false;
    QImage img(pic.width, pic.height, QImage::Format_ARGB32);
    for (int y = 0; y < pic.height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pic.width; ++x) {
            const PicturePixel& p = pic.at(x, y);
            row[x] = qRgba(p.r, p.g, p.b, p.a);
        }
    }
    return img.save(pathOf(path), format);
}

bool savePalettePicture(const char* path, int width, int height, const std::vector<BYTE>& indices,
                        const std::vector<PicturePixel>& palette, const char* format)
{
    // An index is one byte, so no more than 256 colours can be reached.
    if (!path || width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        indices.size() != std::size_t(width) * std::size_t(height))
        return false;
    QImage img(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const PicturePixel& p : palette)
        table.push_back(qRgba(p.r, p.g, p.b, p.a));
    img.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const BYTE i = indices[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // With 16 colours the indices 0 to 15 pass and 16 ends the call. Saving comes after
            // the loops, so a bad index leaves no file written.
            if (i >= palette.size())
                return false;
            row[x] = i;
        }
    }
    return img.save(pathOf(path), format);
}
