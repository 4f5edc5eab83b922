// DXF texts imported through File > Import as a user sees them on a real X server: a
// one-line TEXT draws on one line, wider than it is high, not broken inside its frame.
#include "XvfbUser.h"

#include "annotation/TextZar.h"
#include "app/Commands.h"

#include <QFile>

#include <algorithm>

namespace {

using zar::xvfbuser::UserTest;

class TextImportUser : public UserTest {};

// The box of the pixels dark in after that were not dark in before.
QRect newInk(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x)
            if (qGray(after.pixel(x, y)) < 100 && qGray(before.pixel(x, y)) >= 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(TextImportUser, AOneLineTextDrawsOnOneLine)
{
    const QByteArray dxf = "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
                           " 40\n40\n  1\nRoom 51498\n  0\nENDSEC\n  0\nEOF\n";
    QFile f(QString::fromStdString(file("room.dxf").toStdString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dxf);
    f.close();

    const QImage before = screenshot("before");
    answerFileDialog(file("room.dxf"));
    command(ID_FILE_IMPORT);
    settle(400);
    ASSERT_EQ(figuresOf<CTextZar>().size(), 1u);
    const QImage after = screenshot("after");
    const QRect ink = newInk(before, after);
    ASSERT_FALSE(ink.isNull()) << "the text draws nothing";
    // Ten characters on one line are several times wider than high; broken over
    // lines of three or four characters they would be about as high as wide.
    EXPECT_GT(ink.width(), 3 * ink.height()) << ink.width() << " x " << ink.height();
}

TEST(TextImportUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("TextImportUser.*");
}

}  // namespace
