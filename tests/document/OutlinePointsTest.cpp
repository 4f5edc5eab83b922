// Lines, polylines and rectangles keep their points once: a made line reads its begin
// points from its mesh's chain, and a rectangle's outline is a chain that builds its
// vertices and edges when asked. Each must write the record of the same figure with
// every list kept and every vertex built, follow its own moves and read back as it
// was written.
#include "ProgFixture.h"

#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "platform/MemFile.h"
#include "support/FigureRecord.h"

#include <functional>
#include <memory>
#include <vector>

using namespace prog;

namespace {

using Bytes = std::vector<uint8_t>;

class OutlinePointsTest : public ProgTest {};

}  // namespace

TEST_F(OutlinePointsTest, MadeOutlinesHoldTheirPointsOnceAndWriteTheRecordOfBuiltOnes)
{
    struct Kind {
        const char* name;
        std::function<void(CDraw&)> add;
        bool sharesBegin;  // the begin points are read from the mesh
        bool chain;        // the mesh keeps its points only
    };
    const std::vector<Kind> kinds = {
        {"line", [](CDraw& d) { d.AddLine({P(0, 0), P(20, 12)}); }, true, true},
        {"polyline", [](CDraw& d) { d.AddLine({P(0, 0), P(4, 0), P(4, 4), P(9, 2), P(12, 7)}); }, true, true},
        {"rectangle", [](CDraw& d) { d.AddRectangle(P(-3, 2), P(27, 12)); }, false, true},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        k.add(*draw);
        CFigure* f = last();
        EXPECT_EQ(f->ptbegin.sharesMesh(), k.sharesBegin);
        EXPECT_EQ(f->mesh.isDerived(), k.chain);
        const std::vector<CVector> points = f->mesh.getVectors();
        const Bytes record = savedRecord(*f);

        // The same figure with its begin points as a list and its vertices and edges built.
        std::unique_ptr<CFigure> built(f->generateCopy());
        built->ptbegin.own();
        ASSERT_NE(built->getPoint2(0), nullptr);
        EXPECT_FALSE(built->mesh.isDerived());
        EXPECT_EQ(savedRecord(*built), record);

        // A move carries the begin points with the mesh, and the copy keeps its own.
        draw->Move(f, P(100, -40));
        f->updatecore();
        EXPECT_NEAR(f->ptbegin[0].x, points[0].x + 100, 1e-9);
        EXPECT_NEAR(f->mesh.getVectors().back().y, points.back().y - 40, 1e-9);
        EXPECT_TRUE(built->mesh.getVectors() == points);

        // Read back, the moved figure writes the bytes it was written with; a read line
        // reads its begin points from its mesh too, and its histories are those points.
        const Bytes moved = savedRecord(*f);
        CMemFile m(moved);
        std::unique_ptr<CLine> read;
        if (dynamic_cast<CRectangle*>(f))
            read = std::make_unique<CRectangle>(m);
        else
            read = std::make_unique<CLine>(m);
        EXPECT_EQ(savedRecord(*read), moved);
        const std::vector<CVector> movedPoints = f->mesh.getVectors();
        EXPECT_TRUE(read->mesh.getVectors() == movedPoints);
        EXPECT_EQ(read->ptbegin.sharesMesh(), k.sharesBegin);
        ASSERT_EQ(read->ptbvir().size(), movedPoints.size());
        EXPECT_DOUBLE_EQ(read->ptbvir().back().x, movedPoints.back().x);

        // A copy of the read figure has the same histories, and the figure it was
        // copied from still holds its points once.
        std::unique_ptr<CFigure> copy(read->generateCopy());
        auto* copied = dynamic_cast<CLine*>(copy.get());
        ASSERT_NE(copied, nullptr);
        CLine twin(*read);
        EXPECT_TRUE(twin.ptbvir().list() == movedPoints);
        EXPECT_EQ(read->ptbegin.sharesMesh(), k.sharesBegin);
        EXPECT_EQ(savedRecord(*copied), moved);

        // The history taken as a list of its own leaves the begin points and the record.
        read->ptbvir().push_back(P(1, 1));
        EXPECT_EQ(read->ptbvir().size(), movedPoints.size() + 1);
        EXPECT_TRUE(read->ptbegin == movedPoints);
        EXPECT_EQ(savedRecord(*read), moved);
    }
}
