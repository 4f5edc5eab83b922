// Undo and redo of the drawing: creations (plain and interactive), edits recorded at
// the press, deletions, records without a state of their own, records whose figure
// left the drawing meanwhile, and the camera's own history. A drawing is compared
// with an earlier one through the bytes its figures write to a file.
#include "FigureBytes.h"
#include "document/Draw.h"
#include "document/ListCtrl.h"
#include "document/Memento.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

using namespace figurebytes;

std::vector<CString> names(const CHistory& h)
{
    std::vector<CString> out;
    for (const CUndoRecord& r : h.records())
        out.push_back(r.name);
    return out;
}

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        d.initVect();
        d.VinitVect();
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }

    CFigure* line(double x0, double y0, double x1, double y1)
    {
        auto* f = new CLine(P(x0, y0), P(x1, y1));
        d.create(f, -1);
        return f;
    }
    // What the creation protocol's release does for a new figure: append with a
    // handle and the current layer, record the commit's action name.
    CFigure* commit(CFigure* f, const char* action)
    {
        CString h;
        h.Format("%d", d.count);
        std::string handle = h.toStdString();
        f->setHandle(handle);
        FLAYER layer = d.currlayer;
        f->setLayer(layer);
        d.fig.push_back(f);
        d.forundo(d.fit, action);
        ++d.fit;
        ++d.count;
        return f;
    }
    void undo(bool rdo = true)
    {
        std::string cmd;
        d.undo(cmd, rdo);
    }
    void redo()
    {
        std::string cmd;
        d.redo(nullptr, cmd);
    }
    // The view's press snapshot with f selected.
    void press(CFigure* f)
    {
        d.vs = {f};
        d.forundo(static_cast<CWnd*>(nullptr), nullptr);
        d.vs.clear();
    }

    CDraw d;
};

TEST_F(UndoTest, CreationIsUndoneAndRedoneExactly)
{
    line(0, 0, 10, 0);
    const std::vector<Bytes> before = drawingBytes(d);
    line(5, 5, 50, 20);
    const std::vector<Bytes> after = drawingBytes(d);

    undo();
    EXPECT_EQ(drawingBytes(d), before);
    EXPECT_EQ(d.fit, 1);
    EXPECT_EQ(d.count, 1);
    redo();
    EXPECT_EQ(drawingBytes(d), after);
    EXPECT_EQ(d.fit, 2);
    EXPECT_EQ(d.count, 2);
    EXPECT_EQ(d.fig[1]->gethandle(), "1");
    // The creation is on the undo history again.
    undo();
    EXPECT_EQ(drawingBytes(d), before);
}

// Every interactive commit name removes the figure it recorded; redo brings it back.
TEST_F(UndoTest, InteractiveCreationsAreUndoneAndRedone)
{
    const char* const actions[] = {"create line", "create spline", "create rectangle", "create circle",
                                   "create ellipse", "create arc", "create 2p arc", "create text",
                                   "create dim", "create dimd", "create dima", "create diml"};
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        d.Init();
        line(0, 0, 10, 0);
        const std::vector<Bytes> before = drawingBytes(d);
        commit(new CLine(P(0, 50), P(40, 80)), action);
        const std::vector<Bytes> after = drawingBytes(d);

        undo();
        EXPECT_EQ(drawingBytes(d), before);
        EXPECT_EQ(d.count, 1);
        EXPECT_TRUE(d.vmemento.size() == 1u);  // the first line's "create" only
        redo();
        EXPECT_EQ(drawingBytes(d), after);
        EXPECT_EQ(d.count, 2);
    }
}

TEST_F(UndoTest, ContinuedPolylineIsUndoneSegmentBySegment)
{
    auto* l = new CLine(P(0, 0), P(10, 0));
    commit(l, "create line");
    const std::vector<Bytes> oneSegment = drawingBytes(d);
    // The polyline goes on: the figure is extended and its new state recorded.
    CLine longer({P(0, 0), P(10, 0), P(10, 30)});
    l->copy(&longer);
    d.forundo(d.fit - 1, "create update line");
    const std::vector<Bytes> twoSegments = drawingBytes(d);
    ASSERT_NE(oneSegment, twoSegments);

    undo();
    EXPECT_EQ(drawingBytes(d), oneSegment);
    undo();
    EXPECT_TRUE(d.fig.empty());
    redo();
    EXPECT_EQ(drawingBytes(d), oneSegment);
    redo();
    EXPECT_EQ(drawingBytes(d), twoSegments);
    // And back down again.
    undo();
    EXPECT_EQ(drawingBytes(d), oneSegment);
}

TEST_F(UndoTest, MoveRecordedAtThePressIsUndoneAndRedone)
{
    CFigure* a = line(0, 0, 10, 0);
    line(0, 40, 10, 40);
    const std::vector<Bytes> before = drawingBytes(d);
    press(a);
    a->Translate(P(25, 5) - P(0, 0));
    const std::vector<Bytes> moved = drawingBytes(d);
    ASSERT_NE(before, moved);

    undo();
    EXPECT_EQ(drawingBytes(d), before);
    redo();
    EXPECT_EQ(drawingBytes(d), moved);
    undo();
    EXPECT_EQ(drawingBytes(d), before);
    EXPECT_TRUE(d.vs.empty());
}

// The rotation centre travels with a move; undo brings it back with the figure, redo
// takes it along again, and a deleted figure brought back keeps its centre.
TEST_F(UndoTest, MoveUndoAndRedoCarryTheRotationCentre)
{
    CFigure* a = line(0, 0, 10, 0);
    a->setRotateCenter(P(5, 0));
    press(a);
    a->Translate(P(25, 5) - P(0, 0));
    ASSERT_EQ(a->getRotateCenter(), P(30, 5));

    undo();
    EXPECT_EQ(a->getRotateCenter(), P(5, 0));
    redo();
    EXPECT_EQ(a->getRotateCenter(), P(30, 5));
    undo();
    EXPECT_EQ(a->getRotateCenter(), P(5, 0));

    d.vs = {a};
    d.deleteObject(nullptr);
    ASSERT_TRUE(d.fig.empty());
    undo();
    ASSERT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.fig[0]->getRotateCenter(), P(5, 0));
}

// A line whose rotation centre was never set holds none and reads the null vector, bit
// for bit, through a move, its undo and its redo; one set to (5, 0) is carried along and
// brought back.
TEST_F(UndoTest, MoveUndoAndRedoKeepARotationCentreNeverSet)
{
    const auto bits = [](const CVector& v) {
        uint64_t w[4];
        std::memcpy(w, &v, sizeof w);
        return std::vector<uint64_t>(w, w + 4);
    };
    const std::vector<uint64_t> null = bits(CVector(0, 0, 0, 0));
    CFigure* a = line(0, 0, 10, 0);
    CFigure* b = line(0, 40, 10, 40);
    b->setRotateCenter(P(5, 0));
    d.vs = {a, b};
    d.forundo(static_cast<CWnd*>(nullptr), nullptr);
    d.vs.clear();
    a->Translate(P(25, 5) - P(0, 0));
    b->Translate(P(25, 5) - P(0, 0));
    ASSERT_EQ(b->getRotateCenter(), P(30, 5));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 1)
            redo();
        else
            undo();
        EXPECT_EQ(bits(a->getRotateCenter()), null);
        EXPECT_FALSE(a->rotateCenter.isSet());
        EXPECT_EQ(b->getRotateCenter(), step == 1 ? P(30, 5) : P(5, 0));
    }
}

TEST_F(UndoTest, DeletionIsUndoneAndRedoneExactly)
{
    line(0, 0, 10, 0);
    CFigure* b = line(0, 40, 10, 40);
    const std::vector<Bytes> before = drawingBytes(d);
    d.vs = {b};
    d.deleteObject(nullptr);
    const std::vector<Bytes> deleted = drawingBytes(d);

    undo();
    EXPECT_EQ(drawingBytes(d), before);
    EXPECT_EQ(d.fig[1]->gethandle(), "1");
    redo();
    EXPECT_EQ(drawingBytes(d), deleted);
    undo();
    EXPECT_EQ(drawingBytes(d), before);
}

// A deletion's record keeps each figure that nothing else refers to as it is, and
// undo puts those very figures back at their places; a figure linked to another (here
// one that another follows) leaves as a copy, so that the link goes with the deleted
// original. The handles are logged in the order of the selection.
TEST_F(UndoTest, DeletedFiguresComeBackThemselvesAndLinkedOnesLeaveTheirLinks)
{
    std::vector<CFigure*> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(line(0, 10.0 * i, 10, 10.0 * i));
    lines[0]->setInterest(lines[3]);  // lines[0] follows lines[3]
    ASSERT_EQ(lines[0]->subjects().size(), 1u);
    const std::vector<Bytes> before = drawingBytes(d);
    const std::size_t logged = d.vhan.size();

    d.vs = {lines[4], lines[1], lines[3], lines[1]};
    d.beginStep();
    d.deleteObject(nullptr);
    d.endStep();
    const std::vector<Bytes> deleted = drawingBytes(d);
    ASSERT_EQ(d.fig, (std::vector<CFigure*>{lines[0], lines[2], lines[5]}));
    EXPECT_TRUE(lines[0]->subjects().empty()) << "the deleted figure's link is let go";
    ASSERT_EQ(d.vhan.size(), logged + 3);
    EXPECT_EQ(d.vhan[logged], lines[4]->gethandle().c_str());
    EXPECT_EQ(d.vhan[logged + 1], lines[1]->gethandle().c_str());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        undo();
        ASSERT_EQ(d.fig.size(), 6u);
        EXPECT_EQ(drawingBytes(d), before);
        for (int i : {0, 1, 2, 4, 5})
            EXPECT_EQ(d.fig[std::size_t(i)], lines[std::size_t(i)]) << "figure " << i;
        EXPECT_TRUE(d.fig[3]->observers.empty());
        redo();
        EXPECT_EQ(drawingBytes(d), deleted);
    }
    undo();
    EXPECT_EQ(drawingBytes(d), before);
}

TEST_F(UndoTest, OlderEditOfADeletedFigureRestoresTheCopyBroughtBack)
{
    CFigure* a = line(0, 0, 10, 0);
    line(0, 40, 10, 40);
    const Bytes original = bytesOf(a);
    press(a);
    a->Translate(CVector(30, 0, 0, 0));
    d.vs = {a};
    d.deleteObject(nullptr);

    undo();  // the deletion: a copy of the moved line comes back at its place
    ASSERT_EQ(d.fit, 2);
    CFigure* back = d.fig[0];
    undo();  // the move, now on the copy
    EXPECT_EQ(bytesOf(back), original);
}

// The adding operations record a creation that names the figure without copying it:
// a move and a deletion after it, undone and redone in turn, give back each state
// exactly, for each kind of figure they add.
TEST_F(UndoTest, AddedFiguresGoBackThroughAMoveAndADeletion)
{
    struct Case {
        const char* what;
        void (*add)(CDraw&);
    };
    const Case cases[] = {
        {"AddLine", [](CDraw& draw) { draw.AddLine(0, 0, 30, 10); }},
        {"AddLine of points", [](CDraw& draw) { draw.AddLine(std::vector<CVector>{P(0, 0), P(20, 5), P(40, 0)}); }},
        {"AddRectangle", [](CDraw& draw) { draw.AddRectangle(0, 0, 30, 20); }},
        {"AddCircle", [](CDraw& draw) { ASSERT_TRUE(draw.AddCircle(P(10, 10), 8.0)); }},
        {"AddArc", [](CDraw& draw) { ASSERT_TRUE(draw.AddArc(P(10, 10), 8.0, 0.0, 120.0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.Init();
        line(0, 40, 10, 40);
        const std::vector<Bytes> empty = drawingBytes(d);
        c.add(d);
        ASSERT_EQ(d.fit, 2);
        CFigure* f = d.fig[1];
        const std::vector<Bytes> added = drawingBytes(d);
        press(f);
        f->Translate(CVector(30, 0, 0, 0));
        const std::vector<Bytes> moved = drawingBytes(d);
        d.vs = {f};
        d.deleteObject(nullptr);
        const std::vector<Bytes> deleted = drawingBytes(d);

        const std::vector<Bytes> back[] = {moved, added, empty};
        for (const std::vector<Bytes>& state : back) {
            undo();
            EXPECT_EQ(drawingBytes(d), state);
        }
        const std::vector<Bytes> again[] = {added, moved, deleted};
        for (const std::vector<Bytes>& state : again) {
            redo();
            EXPECT_EQ(drawingBytes(d), state);
        }
    }
}

// A name pushed alone (a file load, an adding operation) has no state of its own and
// must not take the state of the record below it.
TEST_F(UndoTest, RecordWithoutStateLeavesTheOthersTheirs)
{
    CFigure* a = line(0, 0, 10, 0);
    const Bytes original = bytesOf(a);
    press(a);
    a->Translate(CVector(0, 30, 0, 0));
    // An adding operation appends a figure and pushes a bare "create".
    d.fig.push_back(new CLine(P(100, 0), P(120, 0)));
    ++d.fit;
    ++d.count;
    d.undoList.push("create");
    ASSERT_EQ(d.vmemento.size(), 2u);

    undo();
    EXPECT_EQ(d.fig, std::vector<CFigure*>{a});
    EXPECT_EQ(d.vmemento.size(), 2u);  // the press record kept its state
    undo();
    EXPECT_EQ(bytesOf(a), original);
    EXPECT_EQ(names(d.undoList), std::vector<CString>{"create"});
}

TEST_F(UndoTest, RecordsOfAFigureThatLeftTheDrawingChangeNothing)
{
    // A redo record of an edit, then the figure is deleted.
    CFigure* a = line(0, 0, 10, 0);
    CFigure* b = line(0, 40, 10, 40);
    press(a);
    a->Translate(CVector(0, 30, 0, 0));
    undo();
    d.vs = {a};
    d.deleteObject(nullptr);
    const std::vector<Bytes> onlyB = drawingBytes(d);
    redo();  // the edit of the deleted line
    EXPECT_EQ(drawingBytes(d), onlyB);
    EXPECT_EQ(d.fig, std::vector<CFigure*>{b});
}

TEST_F(UndoTest, RedoOfADeletionWhoseCopyWasRemovedSinceKeepsTheOtherFigures)
{
    // b on layer "A" is deleted and brought back; the copy then goes with its layer.
    CFigure* a = line(0, 0, 10, 0);
    CListCtrl list;
    d.addlayer(list, "A");
    std::string layer = "A";
    d.setCurrentLayer(layer);
    CFigure* b = line(0, 40, 10, 40);
    d.vs = {b};
    d.deleteObject(nullptr);
    undo();  // the copy of b is back; redo would delete it again
    ASSERT_EQ(d.fit, 2);
    std::string normal = "Normal";
    d.setCurrentLayer(normal);
    CString name = "A";
    d.removelayer(name);
    ASSERT_EQ(d.fig, std::vector<CFigure*>{a});
    const Bytes aBytes = bytesOf(a);
    const int count = d.count;

    // Redoing the deletion of the copy that is gone already must not take a.
    while (!d.redoList.empty())
        redo();
    EXPECT_EQ(d.fig, std::vector<CFigure*>{a});
    EXPECT_EQ(bytesOf(a), aBytes);
    EXPECT_EQ(d.count, count);
}

TEST_F(UndoTest, UndoOfACreationTakesTheFigureItRecorded)
{
    CFigure* a = line(0, 0, 10, 0);
    CFigure* b = line(0, 40, 10, 40);
    // b is moved in front of a (a z-order change records nothing).
    d.fig = {b, a};
    undo();  // the creation of b
    EXPECT_EQ(d.fig, std::vector<CFigure*>{a});
}

TEST_F(UndoTest, UndoWithoutRedoRecordingLeavesTheRedoHistory)
{
    line(0, 0, 10, 0);
    line(0, 40, 10, 40);
    undo(true);
    ASSERT_EQ(names(d.redoList), std::vector<CString>{"delete"});
    undo(false);
    EXPECT_EQ(names(d.redoList), std::vector<CString>{"delete"});
    EXPECT_TRUE(d.fig.empty());
    EXPECT_TRUE(d.undoList.empty());
}

TEST_F(UndoTest, EmptyHistoriesChangeNothing)
{
    CFigure* a = line(0, 0, 10, 0);
    d.undoList.clear();
    d.vs = {a};
    undo();
    redo();
    d.undoc(true);
    d.redoc(nullptr);
    EXPECT_EQ(d.fig, std::vector<CFigure*>{a});
    EXPECT_TRUE(d.vs.empty());  // undo empties the selection all the same
    // A bare "create" with no figure left removes nothing.
    d.fig.clear();
    d.fit = 0;
    d.undoList.push("create");
    undo();
    EXPECT_TRUE(d.undoList.empty());
    delete a;
}

TEST_F(UndoTest, PressSnapshotRecordsTheSelectionButNoImage)
{
    CFigure* a = line(0, 0, 10, 0);
    auto* picture = new CLine(P(0, 50), P(10, 60));
    picture->name = "CImage";  // an image's tag
    d.create(picture, -1);
    d.undoList.clear();
    d.vs = {a, picture, a};
    d.forundo(static_cast<CWnd*>(nullptr), nullptr);
    ASSERT_EQ(names(d.undoList), (std::vector<CString>{"Memento", "Memento"}));
    EXPECT_EQ(d.vmemento[0]->getF(), a);
    EXPECT_EQ(d.vmemento[1]->getF(), a);
    // An empty drawing records nothing.
    CDraw empty;
    empty.vs = {a};
    empty.forundo(static_cast<CWnd*>(nullptr), nullptr);
    EXPECT_TRUE(empty.undoList.empty());
    empty.vs.clear();
}

TEST_F(UndoTest, CameraChangesGoThroughTheirOwnHistory)
{
    auto camBytes = [this] { return bytesOf(&d.cam); };
    CFigure* a = line(0, 0, 10, 0);
    const Bytes start = camBytes();
    d.forundoc(&d.cam, "Scale");
    d.cam.setcam(CVector(100, 200, 300, 1), CVector(0, 0, 0, 1));
    const Bytes changed = camBytes();
    ASSERT_NE(start, changed);
    const size_t figureRecords = d.undoList.size();

    // The figure history does not reach the camera.
    undo();
    EXPECT_EQ(camBytes(), changed);
    EXPECT_TRUE(d.fig.empty());
    EXPECT_EQ(d.undoList.size(), figureRecords - 1);

    d.undoc(true);
    EXPECT_EQ(camBytes(), start);
    EXPECT_EQ(names(d.redocList), std::vector<CString>{"Scale"});
    d.redoc(nullptr);
    EXPECT_EQ(camBytes(), changed);
    EXPECT_EQ(names(d.undocList), std::vector<CString>{"Scale"});
    // Without redo recording the camera redo history stays empty.
    d.undoc(false);
    EXPECT_EQ(camBytes(), start);
    EXPECT_TRUE(d.redocList.empty());
    (void)a;
}

TEST_F(UndoTest, CameraUndoBringsTheZoomFactorBack)
{
    d.cam.initCam();  // factor 1: the camera matrix's x and y columns are (1, 0, 0), (0, -1, 0)
    d.setzoomrat(2.0, nullptr);
    d.setzoomrat(3.0, nullptr);  // records the camera at zoom 2
    ASSERT_DOUBLE_EQ(d.getzoomrat(), 3.0);

    d.undoc(true);
    EXPECT_DOUBLE_EQ(d.getzoomrat(), 2.0);
    EXPECT_NEAR(CVector::pvecx.x, 2.0, 1e-9);
    EXPECT_NEAR(CVector::pvecy.y, -2.0, 1e-9);
    d.redoc(nullptr);
    EXPECT_DOUBLE_EQ(d.getzoomrat(), 3.0);
    EXPECT_NEAR(CVector::pvecx.x, 3.0, 1e-9);
    d.undoc(false);
    // The view's zoom step from the restored factor: 2 -> 4, the frame scaled by 4.
    d.setzoomrat(d.getzoomrat() * 2, nullptr);
    EXPECT_DOUBLE_EQ(d.getzoomrat(), 4.0);
    EXPECT_NEAR(CVector::pvecx.x, 4.0, 1e-9);
    EXPECT_NEAR(CVector::pvecy.y, -4.0, 1e-9);

    // A print sets the camera up at its own scale and gives the user's zoom back.
    const size_t records = d.undocList.size();
    d.setPrintPage(CRect(0, 0, 850, -1100), 1.5f);
    d.PreparePrint();
    EXPECT_DOUBLE_EQ(d.getzoomrat(), 1.5);
    d.endPrint();
    EXPECT_EQ(d.undocList.size(), records);
    EXPECT_DOUBLE_EQ(d.getzoomrat(), 4.0);
    EXPECT_NEAR(CVector::pvecx.x, 4.0, 1e-9);
    d.cam.zoom(2.0f);
    EXPECT_NEAR(CVector::pvecx.x, 2.0, 1e-9);
    d.cam.initCam();  // the factors are shared: leave them at 1 for the next test
}

TEST_F(UndoTest, GroupingIsUndoneMemberByMember)
{
    CFigure* a = line(0, 0, 10, 0);
    CFigure* b = line(0, 40, 10, 40);
    CFigure* c = line(0, 80, 10, 80);
    const std::vector<Bytes> before = drawingBytes(d);
    d.vs = {a, b, c};
    d.group(nullptr);
    ASSERT_EQ(d.fit, 1);
    undo();
    EXPECT_TRUE(d.fig.empty());
    undo();
    undo();
    undo();
    // The members come back one undo each, each at the place it had.
    EXPECT_EQ(drawingBytes(d), before);
}

}  // namespace

// Mementos share blocks of slots and reuse the freed ones: made, freed in a scattered
// order and made again, every memento still names its own figure, no two share a slot,
// and a fresh memento starts with no copy.
TEST(MementoSlotsTest, FreedSlotsAreReusedWithoutSharing)
{
    std::vector<CFigure> figures(3000);
    std::vector<std::unique_ptr<CMemento>> live;
    for (CFigure& f : figures)
        live.emplace_back(CMemento::naming(&f));
    for (std::size_t i = 0; i < live.size(); i += 3)
        live[i].reset();
    for (std::size_t i = 0; i < live.size(); i += 3)
        live[i].reset(CMemento::naming(&figures[i]));
    std::set<const CMemento*> held;
    for (std::size_t i = 0; i < live.size(); ++i) {
        ASSERT_NE(live[i], nullptr);
        EXPECT_EQ(live[i]->getF(), &figures[i]) << i;
        EXPECT_EQ(live[i]->madeCopy(), nullptr) << i;
        held.insert(live[i].get());
    }
    EXPECT_EQ(held.size(), live.size());
}
