// The toolbar icons: every button of every bar of the main frame shows a pictogram of
// its own, and no two buttons of one bar look alike.
#include "AppFixture.h"

#include "app/Icons.h"

#include <QImage>
#include <QToolBar>

#include <map>

using zar::apptest::AppTest;

namespace {

QImage imageOf(const QAction* a, const QSize& size)
{
    return a->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST_F(AppTest, EveryToolbarButtonHasItsOwnPictogram)
{
    // An id no command carries falls back to the blank stand-in.
    EXPECT_FALSE(hasCommandPicture(1));

    int buttons = 0;
    for (QToolBar* bar : frame->toolBars()) {
        std::map<UINT, QImage> seen;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            const UINT id = a->data().toUInt();
            ++buttons;
            EXPECT_TRUE(hasCommandPicture(id)) << bar->windowTitle().toStdString() << ": " << id;
            const QImage img = imageOf(a, bar->iconSize());
            // Something is painted: some pixels are opaque and they are not all one colour.
            int opaque = 0;
            QRgb first = 0;
            bool varied = false;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb px = img.pixel(x, y);
                    if (qAlpha(px) < 128)
                        continue;
                    if (opaque++ == 0)
                        first = px;
                    else if (px != first)
                        varied = true;
                }
            EXPECT_GT(opaque, 10) << id;
            EXPECT_TRUE(varied) << id;
            for (const auto& [other, otherImg] : seen) {
                if (other != id) {
                    EXPECT_NE(img, otherImg) << bar->windowTitle().toStdString() << ": " << id << " looks like "
                                             << other;
                }
            }
            seen.emplace(id, img);
        }
    }
    // All thirteen bars carry their buttons.
    EXPECT_GT(buttons, 100);
}
