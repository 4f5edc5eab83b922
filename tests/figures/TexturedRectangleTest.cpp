// A textured rectangle written to its record and read back through the rectangle's
// file constructor paints its texels: with the picture it came from still on disk,
// with the picture gone (the grid stored in the record is what is painted) and with
// a grid stored without any picture path; tiled and stretched.
#include "LineFixture.h"
#include "figures/Rectangle.h"

#include "platform/DC.h"
#include "platform/MemFile.h"
#include "platform/Picture.h"

#include <QDir>
#include <QImage>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Texel (column c, row r) of the 3 x 3 picture: (20 + 30c, 200 - 40r, 60 + 20c + 5r).
PicturePixel texel(int c, int r)
{
    return PicturePixel{BYTE(20 + 30 * c), BYTE(200 - 40 * r), BYTE(60 + 20 * c + 5 * r), 255};
}

QRgb rgbOf(const PicturePixel& p) { return qRgb(p.r, p.g, p.b); }

class TexturedRectangle : public LineTest {
protected:
    void TearDown() override
    {
        std::filesystem::remove(m_picture);
        LineTest::TearDown();
    }

    // World point of the front plane that the default view shows at pixel (px, py).
    static CVector W(double px, double py) { return P(px - 550, -425 - py); }

    std::string writePicture()
    {
        Picture pic;
        pic.width = 3;
        pic.height = 3;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                pic.pixels.push_back(texel(c, r));
        m_picture = (std::filesystem::temp_directory_path() /
                     ("zar_textured_rect_" + std::to_string(getpid()) + ".png"))
                        .string();
        EXPECT_TRUE(savePicture(m_picture.c_str(), pic));
        return m_picture;
    }

    std::string m_picture;
};

}  // namespace

TEST_F(TexturedRectangle, readFromItsRecordItPaintsItsTexels)
{
    enum class Source { picture, pictureGone, gridOnly };
    const struct {
        const char* name;
        Source source;
        CFigure::TEXMODE stepping;
        size_t distinct;  // texels that show inside the rectangle
    } cases[] = {
        // Tiled at one texel per pixel: every texel of the grid shows.
        {"tiled, picture on disk", Source::picture, CFigure::wrap, 9},
        {"tiled, picture gone", Source::pictureGone, CFigure::wrap, 9},
        {"tiled, grid without a path", Source::gridOnly, CFigure::wrap, 9},
        // Stretched once over the rectangle: the texel columns and rows 0 and 1 show
        // inside (the last ones only on its far sides, under the outline).
        {"stretched, picture gone", Source::pictureGone, CFigure::none, 4},
        {"stretched, grid without a path", Source::gridOnly, CFigure::none, 4},
    };
    std::set<QRgb> texels;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            texels.insert(rgbOf(texel(c, r)));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Given a closed rectangle on pixels 10 .. 40 x 10 .. 30 with a red brush and
        // the default black fill colour, textured from the 3 x 3 picture.
        CRectangle r;
        r.setPtsBegin(W(10, 10));
        r.setMove(true, W(25, 20));
        r.create(W(40, 30));
        ASSERT_TRUE(r.getCharge());
        r.cl = true;
        r.lplb.lbColor = RGB(255, 0, 0);
        r.setTexture(writePicture().c_str(), nullptr);
        ASSERT_EQ(r.texWidth(), 3);
        if (c.source == Source::gridOnly)
            r.extras().texture_file.Empty();
        r.mode_texture = c.stepping;

        // When it is written, its picture perhaps removed, and read back.
        CMemFile out;
        r.savefile(out);
        if (c.source != Source::picture)
            std::filesystem::remove(m_picture);
        CMemFile in(out.bytes(), "textured.tkd");
        CRectangle back(in);
        ASSERT_EQ(back.texWidth(), 3);
        ASSERT_EQ(back.texHeight(), 3);

        QImage img(60, 45, QImage::Format_RGB32);
        img.fill(Qt::white);
        auto dc = CDC::fromImage(img);
        back.draw(dc.get());

        // Then every pixel inside the outline is a texel of the picture.
        std::set<QRgb> seen;
        for (int y = 12; y <= 28; ++y)
            for (int x = 12; x <= 38; ++x) {
                const QRgb p = img.pixel(x, y) | 0xFF000000u;
                ASSERT_TRUE(texels.count(p)) << "pixel " << x << ", " << y << " is " << std::hex << p;
                seen.insert(p);
            }
        EXPECT_EQ(seen.size(), c.distinct);
        if (HasFailure())
            img.save(QDir::tempPath() + "/zar_textured_rect.png");
    }
}
