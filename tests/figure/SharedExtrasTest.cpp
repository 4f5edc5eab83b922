// The rare state of figures that hold nothing there but the user's information (a
// block's placements hold its name): one record shared by every figure of the same
// information, a record of its own for a figure as soon as anything of it is written,
// the same stored bytes either way, and the shared record gone with its last figure.
#include "FigureFixture.h"

#include "figure/FigureExtras.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

FINFO door()
{
    FINFO i;
    i.name = "door";
    i.description = "oak";
    i.author = "ann";
    i.cost = 12.5;
    return i;
}

void expectInfo(const FINFO& a, const FINFO& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.cost, b.cost);
}

std::vector<uint8_t> bytesOf(CFigure& f)
{
    CMemFile file;
    f.savefile(file);
    return file.bytes();
}

}  // namespace

class SharedExtras : public FigureTest {};

// Copies of a figure that holds only its information share its record. A write of any
// rare member gives the written copy a record of its own, which keeps the information
// and takes the write; the source and the other copies keep the shared record, start
// values and all.
TEST_F(SharedExtras, AWriteOfAnyRareMemberGivesTheWrittenCopyItsOwnRecordAlone)
{
    struct Case {
        const char* what;
        std::function<void(CFigure&)> write;
        std::function<bool(const CFigure&)> written;
    };
    const CVector far(3, 4, 5, 1);
    const std::vector<Case> cases = {
        {"model origin", [&](CFigure& f) { f.setModelOrigin(far); },
         [&](const CFigure& f) { return f.extrasView().model_v0.x == 3; }},
        {"fill opacity", [](CFigure& f) { f.setFillAlpha(0.5); }, [](const CFigure& f) { return f.fillAlpha() == 0.5; }},
        {"tolerance", [](CFigure& f) { f.setdistprec(2); }, [](const CFigure& f) { return f.getdistprec() == 2; }},
        {"stored opacity", [](CFigure& f) { f.setCurrentAlpha(0.25f); },
         [](const CFigure& f) { return f.currentAlpha() == 0.25f; }},
        {"pen brush", [](CFigure& f) { f.setPenBrush(LOGBRUSH{2, 0, 3}); },
         [](const CFigure& f) { return f.penBrush().lbStyle == 2 && f.penBrush().lbHatch == 3; }},
        {"reference ray", [&](CFigure& f) { f.setRefRay(CVector(0, 0, 0, 1), far); },
         [](const CFigure& f) { return f.getRefRay().segment; }},
        {"direction", [](CFigure& f) { f.setDir(0.25f, 0.75f); },
         [](const CFigure& f) { return f.extrasView().dir[1] == 0.75f; }},
        {"texture file", [](CFigure& f) { f.extras().texture_file = "wood.png"; },
         [](const CFigure& f) { return f.extrasView().texture_file == "wood.png"; }},
        {"measures", [](CFigure& f) { f.extras().myinfo.distance = 40; },
         [](const CFigure& f) { return f.getInfo().distance == 40; }},
        {"information", [](CFigure& f) { f.extras().myinfo.name = "window"; },
         [](const CFigure& f) { return f.getInfName() == "window"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFigure source;
        source.setinfo(door());
        std::vector<std::unique_ptr<CFigure>> copies;
        for (int k = 0; k < 3; ++k) {
            copies.push_back(std::make_unique<CFigure>());
            copies.back()->copy(&source);
        }
        const CFigureExtras* shared = &source.extrasView();
        for (const auto& f : copies)
            ASSERT_EQ(&f->extrasView(), shared);

        c.write(*copies[1]);
        EXPECT_NE(&copies[1]->extrasView(), shared);
        EXPECT_TRUE(c.written(*copies[1]));
        if (std::string(c.what) != "information")
            expectInfo(copies[1]->getInfo(), door());
        for (const CFigure* f : {&source, copies[0].get(), copies[2].get()}) {
            EXPECT_EQ(&f->extrasView(), shared);
            EXPECT_FALSE(c.written(*f));
            expectInfo(f->getInfo(), door());
            EXPECT_TRUE(CExtrasSlot::restAtStart(f->extrasView()));
        }
    }
}

// What a copy does that writes nothing new leaves the shared record shared: the copy of
// the display parameters, a copy over a sharing figure, setters given the values held.
TEST_F(SharedExtras, WritesOfTheValuesHeldLeaveTheRecordShared)
{
    CFigure source;
    source.setinfo(door());
    const CFigureExtras* shared = &source.extrasView();
    CFigure f;
    f.copy(&source);
    f.copy(&source);
    f.getdisplayparam(&source);
    f.setFillAlpha(CFigureExtras::startAlpha);
    f.setdistprec(CFigureExtras::startDistprec);
    f.setPenBrush(f.penBrush());
    f.setUserStyle(nullptr, 0);
    f.init();
    EXPECT_EQ(&f.extrasView(), shared);
    // A figure with a record of its own keeps it, and takes the information into it.
    CFigure own;
    own.setFillAlpha(0.5);
    own.copy(&source);
    EXPECT_NE(&own.extrasView(), shared);
    expectInfo(own.getInfo(), door());
    // A figure without information copied over a sharing one holds no rare state.
    CFigure plain;
    f.copy(&plain);
    EXPECT_FALSE(f.hasExtras());
}

// The block's own record (its name and its base point) is not shared, yet its copies,
// which take only the name, share the record of that name; the record stored for a
// sharing figure is the one stored for a figure holding the same information in a record
// of its own, and figures read from it share one record again.
TEST_F(SharedExtras, CopiesOfAFigureWithMoreThanItsNameShareTheNameAndStoreTheSameBytes)
{
    CFigure block;
    block.extras().myinfo = door();
    block.setModelOrigin(CVector(3, 4, 0, 1));
    chain(block.mesh, {P(0, 0), P(10, 0), P(10, 10)});
    CFigure a, b;
    a.copy(&block);
    b.copy(&block);
    EXPECT_NE(&a.extrasView(), &block.extrasView());
    EXPECT_EQ(&a.extrasView(), &b.extrasView());
    EXPECT_TRUE(CExtrasSlot::restAtStart(a.extrasView()));
    expectInfo(a.getInfo(), door());

    CFigure owner;
    owner.copy(&block);
    owner.setFillAlpha(0.5);
    owner.setFillAlpha(CFigureExtras::startAlpha);  // its own record, the same values
    ASSERT_NE(&owner.extrasView(), &a.extrasView());
    const std::vector<uint8_t> bytes = bytesOf(a);
    EXPECT_EQ(bytes, bytesOf(owner));

    CFigure r1, r2;
    for (CFigure* r : {&r1, &r2}) {
        CMemFile file(bytes, "fig.tkd");
        r->openfile(file);
        expectInfo(r->getInfo(), door());
    }
    EXPECT_EQ(&r1.extrasView(), &r2.extrasView());
    EXPECT_EQ(&r1.extrasView(), &a.extrasView());
    EXPECT_EQ(bytesOf(r1), bytes);

    // Reading a record without information into a sharing figure leaves it none.
    CFigure none;
    chain(none.mesh, {P(0, 0), P(1, 0)});
    const std::vector<uint8_t> plain = bytesOf(none);
    CMemFile file(plain, "fig.tkd");
    r1.openfile(file);
    EXPECT_FALSE(r1.hasExtras());
}

// Measuring gives a figure its own record; forgetting the measures puts it back on the
// shared one. The shared records live while a figure holds them, one per information.
TEST_F(SharedExtras, TheSharedRecordsGoWithTheirLastFigureAndMeasuresComeAndGo)
{
    const std::size_t before = CExtrasSlot::sharedRecords();
    {
        CFigure source;
        source.setinfo(door());
        FINFO other = door();
        other.cost = 13;
        CFigure second;
        second.setinfo(other);
        EXPECT_EQ(CExtrasSlot::sharedRecords(), before + 2);
        std::vector<std::unique_ptr<CFigure>> copies;
        for (int k = 0; k < 100; ++k) {
            copies.push_back(std::make_unique<CFigure>());
            copies.back()->copy(k % 2 ? &source : &second);
        }
        EXPECT_EQ(CExtrasSlot::sharedRecords(), before + 2);

        CFigure& measured = *copies[0];
        chain(measured.mesh, {P(0, 0), P(10, 0), P(10, 10)});
        measured.updateinfo();
        EXPECT_NE(&measured.extrasView(), &second.extrasView());
        EXPECT_FALSE(measured.releaseMeasures());
        EXPECT_EQ(&measured.extrasView(), &second.extrasView());

        copies.clear();
        EXPECT_EQ(CExtrasSlot::sharedRecords(), before + 2);
        second.setinfo(FINFO());
        EXPECT_EQ(CExtrasSlot::sharedRecords(), before + 1);
        EXPECT_FALSE(second.hasExtras());
    }
    EXPECT_EQ(CExtrasSlot::sharedRecords(), before);
}

// Figures are copied and freed on several threads at once (a reader, the measures'
// workers): every figure keeps the information and the last one frees the record.
TEST_F(SharedExtras, CopiesMadeAndFreedOnSeveralThreadsKeepTheRecordRight)
{
    const std::size_t before = CExtrasSlot::sharedRecords();
    {
        CFigure source;
        source.setinfo(door());
        std::vector<std::thread> threads;
        std::vector<int> wrong(4, 0);
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 200; ++round) {
                    std::vector<std::unique_ptr<CFigure>> made;
                    for (int k = 0; k < 20; ++k) {
                        made.push_back(std::make_unique<CFigure>());
                        if (k % 2)
                            made.back()->copy(&source);
                        else
                            made.back()->setinfo(door());
                        wrong[std::size_t(t)] += made.back()->getInfName() != "door";
                    }
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(wrong, std::vector<int>(4, 0));
        EXPECT_EQ(CExtrasSlot::sharedRecords(), before + 1);
    }
    EXPECT_EQ(CExtrasSlot::sharedRecords(), before);
}
