// A line's begin points move between three states: read from the mesh's chain, kept as
// a list of their own, and none. Each state must answer the same points to every reader,
// to a copy and to the record; the mesh they follow must stay the line's own whichever
// state came before; a change that cannot get its memory leaves the state it found; and
// a line gone leaves nothing behind.
#include "figures/FailingAllocation.h"
#include "figures/LineFixture.h"

#include "platform/MemFile.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<CVector>;

std::vector<uint8_t> recordOf(CFigure& f)
{
    CMemFile out;
    f.savefile(out);
    return out.bytes();
}

Points pointsOf(const CBeginPoints& b) { return Points(b.begin(), b.end()); }

// The three points a case assigns as a list.
const Points kListed = {CVector(1, 1, 0, 1), CVector(2, 5, 0, 1), CVector(7, 3, 0, 1)};

class BeginPointsStateTest : public LineTest {
protected:
    // What the begin points hold after a case's steps.
    enum class Holds { Mesh, MeshFirstMoved, Listed, Nothing };
    struct Case {
        const char* name;
        std::function<void(CLine&)> steps;
        Holds holds;
        bool sharesMesh;       // read from the mesh's chain, nothing kept
        bool sharingAllowed;   // so that the next takeMesh reads the mesh again
    };

    static CLine line() { return CLine(P(0, 0), P(40, 10)); }

    static Points expected(const CLine& l, Holds h)
    {
        switch (h) {
        case Holds::Mesh:
            return l.mesh.getVectors();
        case Holds::MeshFirstMoved: {
            Points p = l.mesh.getVectors();
            p[0].x += 3;
            return p;
        }
        case Holds::Listed:
            return kListed;
        case Holds::Nothing:
            break;
        }
        return {};
    }

    static std::vector<Case> cases()
    {
        return {
            {"made", [](CLine&) {}, Holds::Mesh, true, true},
            {"written", [](CLine& l) { l.ptbegin[0].x += 3; }, Holds::MeshFirstMoved, false, true},
            {"kept then given back", [](CLine& l) { l.ptbegin.own(); l.ptbegin.shareIfSame(); }, Holds::Mesh, true,
             true},
            {"read as a list", [](CLine& l) { (void)std::as_const(l).ptbegin.list(); }, Holds::Mesh, false, true},
            {"sharing ended", [](CLine& l) { l.ptbegin.allowSharing(false); }, Holds::Mesh, false, false},
            {"sharing ended then allowed and given back",
             [](CLine& l) {
                 l.ptbegin.allowSharing(false);
                 l.ptbegin.allowSharing(true);
                 l.ptbegin.shareIfSame();
             },
             Holds::Mesh, true, true},
            {"cleared while shared", [](CLine& l) { l.ptbegin.clear(); }, Holds::Nothing, false, true},
            {"kept then cleared", [](CLine& l) { l.ptbegin.own(); l.ptbegin.clear(); }, Holds::Nothing, false, true},
            {"kept, cleared and taken from the mesh",
             [](CLine& l) {
                 l.ptbegin.own();
                 l.ptbegin.clear();
                 l.ptbegin.takeMesh();
             },
             Holds::Mesh, true, true},
            {"assigned a list", [](CLine& l) { l.ptbegin = kListed; }, Holds::Listed, false, true},
            {"assigned an empty list while kept", [](CLine& l) { l.ptbegin.own(); l.ptbegin = Points{}; },
             Holds::Nothing, false, true},
            {"assigned a list then taken from the mesh",
             [](CLine& l) {
                 l.ptbegin = kListed;
                 l.ptbegin.takeMesh();
             },
             Holds::Mesh, true, true},
            {"assigned a list with sharing ended, then taken from the mesh",
             [](CLine& l) {
                 l.ptbegin.allowSharing(false);
                 l.ptbegin = kListed;
                 l.ptbegin.takeMesh();
             },
             Holds::Mesh, false, false},
            {"assigned itself while shared",
             [](CLine& l) {
                 const CBeginPoints& same = l.ptbegin;
                 l.ptbegin = same;
             },
             Holds::Mesh, true, true},
            {"assigned itself while kept",
             [](CLine& l) {
                 l.ptbegin = kListed;
                 const CBeginPoints& same = l.ptbegin;
                 l.ptbegin = same;
             },
             Holds::Listed, false, true},
            {"assigned another line's kept points",
             [](CLine& l) {
                 CLine other = line();
                 other.ptbegin = kListed;
                 l.ptbegin = other.ptbegin;
             },
             Holds::Listed, false, true},
        };
    }
    static Case named(const std::string& name)
    {
        for (const Case& c : cases())
            if (c.name == name)
                return c;
        ADD_FAILURE() << "no case " << name;
        return cases().front();
    }
};

}  // namespace

TEST_F(BeginPointsStateTest, EveryStateReadsCopiesStoresAndFollowsItsOwnMesh)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        CLine l = line();
        c.steps(l);
        const Points want = expected(l, c.holds);
        const CBeginPoints& read = l.ptbegin;
        EXPECT_EQ(read.sharesMesh(), c.sharesMesh);
        EXPECT_EQ(read.size(), want.size());
        EXPECT_EQ(read.empty(), want.empty());
        EXPECT_EQ(pointsOf(read), want);
        if (!want.empty()) {
            EXPECT_EQ(read.front(), want.front());
            EXPECT_EQ(read.back(), want.back());
            EXPECT_EQ(read.at(want.size() - 1), want.back());
            EXPECT_EQ(read[1], want[1]);
        }
        EXPECT_THROW((void)read.at(want.size()), std::out_of_range);
        // The reads above change no state.
        EXPECT_EQ(l.ptbegin.sharesMesh(), c.sharesMesh);

        // A copy holds the same points and writes the same record.
        CLine copy(l);
        EXPECT_EQ(pointsOf(copy.ptbegin), want);
        CLine assigned = line();
        assigned = l;
        EXPECT_EQ(pointsOf(assigned.ptbegin), want);
        const std::vector<uint8_t> record = recordOf(l);
        EXPECT_EQ(recordOf(copy), record);

        // Opened from its record, the line's begin history is the points stored; a line
        // whose points are its mesh's writes the record again byte for byte (other lines
        // take their mesh's positions as begin points when read).
        CMemFile m;
        l.savefile(m);
        m.SeekToBegin();
        CLine back(m);
        EXPECT_EQ(std::as_const(back).ptbvir().copy(), want);
        if (c.holds == Holds::Mesh) {
            EXPECT_EQ(recordOf(back), record);
        }

        // The mesh moves: points read from it follow, points kept stay; the copies read
        // their own meshes.
        const CVector from = P(0, 0), to = P(5, -2);
        l.mesh.select = CMesh::all;
        l.mesh.translate(from, to);
        EXPECT_EQ(pointsOf(l.ptbegin), c.sharesMesh ? l.mesh.getVectors() : want);
        EXPECT_EQ(pointsOf(copy.ptbegin), want);
        EXPECT_EQ(pointsOf(assigned.ptbegin), want);

        // Taken from the mesh, the points are the moved mesh's, read from it when sharing
        // is allowed: the mesh and the permission survive whatever was kept before.
        l.ptbegin.takeMesh();
        EXPECT_EQ(l.ptbegin.sharesMesh(), c.sharingAllowed);
        EXPECT_EQ(pointsOf(l.ptbegin), l.mesh.getVectors());
        l.mesh.translate(from, to);
        EXPECT_EQ(pointsOf(l.ptbegin) == l.mesh.getVectors(), c.sharingAllowed);
    }
}

TEST_F(BeginPointsStateTest, AChangeThatRunsOutOfMemoryLeavesThePointsAsTheyWere)
{
    struct Change {
        const char* name;
        std::function<void(CLine&, const CLine& listed)> run;
    };
    const std::vector<Change> changes = {
        {"written", [](CLine& l, const CLine&) { l.ptbegin.own(); }},
        {"read as a list", [](CLine& l, const CLine&) { (void)std::as_const(l).ptbegin.list(); }},
        {"sharing ended", [](CLine& l, const CLine&) { l.ptbegin.allowSharing(false); }},
        {"taken from the mesh", [](CLine& l, const CLine&) { l.ptbegin.takeMesh(); }},
        {"assigned another line's points", [](CLine& l, const CLine& listed) { l.ptbegin = listed.ptbegin; }},
    };
    CLine listed = line();
    listed.ptbegin = kListed;
    // The states a change starts from: shared, kept with sharing allowed and without.
    for (const char* startName : {"made", "assigned a list", "sharing ended"}) {
        const Case start = named(startName);
        for (const Change& ch : changes) {
            SCOPED_TRACE(std::string(start.name) + ", " + ch.name);
            bool done = false;
            for (long k = 0; k < 16; ++k) {
                CLine l = line();
                start.steps(l);
                const Points before = pointsOf(l.ptbegin);
                failAllocationAfter(k);
                try {
                    ch.run(l, listed);
                    done = true;
                } catch (const std::bad_alloc&) {
                }
                failAllocationAfter(-1);
                if (done)
                    break;
                EXPECT_EQ(l.ptbegin.sharesMesh(), start.sharesMesh) << "allocation " << k;
                EXPECT_EQ(pointsOf(l.ptbegin), before) << "allocation " << k;
                // Still whole: the next change succeeds.
                l.ptbegin.own().push_back(P(9, 9));
                EXPECT_EQ(l.ptbegin.size(), before.size() + 1) << "allocation " << k;
            }
            EXPECT_TRUE(done);
        }
    }
}

TEST_F(BeginPointsStateTest, ALineGoneInAnyStateFreesWhatItsPointsHeld)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto lineAndCopies = [&c] {
            CLine l = line();
            c.steps(l);
            CLine copy(l);
            CLine assigned = line();
            assigned = l;
            l.ptbegin = assigned.ptbegin;
        };
        lineAndCopies();  // what is made once for every line stays
        const long live = liveAllocations();
        lineAndCopies();
        EXPECT_EQ(liveAllocations(), live);
    }
}
