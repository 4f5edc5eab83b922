// The copy commands that multiply figures (angcopy, polarcopy, arraycopy, and the
// automation's AngCopy, PolarCopy and ArrayCopy) make at most CDraw::maxFiguresMade
// figures at once: the count times the selected figures. A command past it is refused
// with a message that says the drawing is unchanged, and it is.
#include "ScriptFixture.h"

#include "platform/MemFile.h"
#include "script/Auto.h"

#include <functional>

using namespace script;

namespace {

constexpr WORD CALL = DISPATCH_METHOD;

class CopyLimitTest : public ScriptTest {
public:
    void TearDown() override
    {
        CDraw::maxFiguresMade = CDraw::kMaxFiguresMade;
        ScriptTest::TearDown();
    }
    // A fresh drawing holding lines selected at y = 0, 10, ...
    void selectedLines(int n)
    {
        ScriptTest::TearDown();
        SetUp();
        for (int i = 0; i < n; ++i) {
            draw->AddLine(10, float(10 * i), 20, float(10 * i));
            draw->Select(figure(i), dc.get(), true);
        }
    }
    // What a refused copy shows and leaves: the figures, their nodes and rotation
    // centres, the history and the selection.
    struct State {
        std::size_t figures, history, selected;
        std::vector<std::vector<CVector>> nodes;
        std::vector<CVector> centres;
    };
    State state()
    {
        State s{draw->fig.size(), draw->undoList.size(), draw->vs.size(), {}, {}};
        for (CFigure* f : draw->fig) {
            s.nodes.push_back(f->getMesh()->getVectors());
            s.centres.push_back(f->getRotateCenter());
        }
        return s;
    }
    void expectUnchanged(const State& before)
    {
        const State now = state();
        EXPECT_EQ(now.figures, before.figures);
        EXPECT_EQ(now.history, before.history);
        EXPECT_EQ(now.selected, before.selected);
        for (std::size_t i = 0; i < before.nodes.size() && i < now.nodes.size(); ++i) {
            EXPECT_TRUE(samePoints(now.nodes[i], before.nodes[i], 0)) << "figure " << i;
            EXPECT_TRUE(samePoints({now.centres[i]}, {before.centres[i]}, 0)) << "figure " << i;
        }
    }
};

const std::string kRefused =
    "These copies would make more than 500,000 figures, the most one command may make: nothing was copied "
    "and the drawing is unchanged.\r\n";

TEST_F(CopyLimitTest, CommandsThatWouldMakeTooManyFiguresAreRefusedAndChangeNothing)
{
    const struct {
        const char* text;
        int selected;
    } cases[] = {
        {"angcopy <0,0> 1 500001 1 0", 1},
        {"polarcopy <0,0> 1 500001 1 0", 1},
        {"polarcopy <0,0> 1 250001 2 0", 1},       // copies times levels
        {"angcopy <5,5> 1 300000 1 0", 2},         // times the selected figures
        {"arraycopy 1000 1 1 1 501 1", 1},         // rows x columns x levels, less the figure itself
        {"arraycopy 708 10 708 10 1 0", 1},        // 501,263 places
        {"arraycopy 400 1 1000 1 1 0", 2},
        {"arraycopy 2147483647 1 2147483647 1 2147483647 1", 1},  // a product beyond 64 bits
        {"polarcopy <0,0> 1 3000000000 1 0", 1},   // a count beyond int
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        selectedLines(c.selected);
        const State before = state();
        EXPECT_EQ(run(c.text), kRefused);
        EXPECT_EQ(lastResult, 0);
        expectUnchanged(before);
    }
}

TEST_F(CopyLimitTest, TheLimitCountsEveryCopyOfTheWholeSelection)
{
    CDraw::maxFiguresMade = 12;
    const struct {
        const char* text;
        int selected;
        int made;  // -1: refused
    } cases[] = {
        {"arraycopy 13 1 1 1 1 0", 1, 12},
        {"arraycopy 14 1 1 1 1 0", 1, -1},
        {"arraycopy 2 1 7 1 1 0", 1, -1},  // 13 copies
        {"angcopy <0,0> 10 6 1 0", 2, 12},
        {"angcopy <0,0> 10 7 1 0", 2, -1},
        {"polarcopy <0,0> 10 3 2 0", 2, 12},
        {"polarcopy <0,0> 10 2 4 0", 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        selectedLines(c.selected);
        const State before = state();
        const std::string said = run(c.text);
        if (c.made < 0) {
            EXPECT_NE(said.find("more than 12 figures"), std::string::npos) << said;
            expectUnchanged(before);
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(int(draw->fig.size()), c.selected + c.made);
        }
    }
}

const std::string kFileTooSmall =
    "These copies would make the drawing larger than a drawing file can hold (4 GB): nothing was copied and "
    "the drawing is unchanged.\r\n";

// A circle takes some 25 KB of the drawing file, whose positions are 32-bit: 180,000
// circles could never be saved. The copies that would make them are refused before
// any is made, by the console and by automation, and the drawing stays as it was.
TEST_F(CopyLimitTest, CopiesTheDrawingFileCouldNotHoldAreRefusedAndChangeNothing)
{
    auto selectedCircle = [this] {
        ScriptTest::TearDown();
        SetUp();
        EXPECT_EQ(run("circle <0,0> 100"), "");
        ASSERT_EQ(draw->fig.size(), 1u);
        draw->Select(figure(0), dc.get(), true);
    };
    for (const char* text : {"arraycopy 450 200 400 200 1 0", "polarcopy <0,0> 0.001 180000 1 0",
                             "angcopy <0,0> 0.001 90000 2 0"}) {
        SCOPED_TRACE(text);
        selectedCircle();
        ASSERT_GT(draw->fileBytes(dc.get(), {figure(0)}) * 179999, uint64_t(UINT32_MAX));
        const State before = state();
        EXPECT_EQ(run(text), kFileTooSmall);
        EXPECT_EQ(lastResult, 0);
        expectUnchanged(before);
    }

    CAutoHost host;
    selectedCircle();
    host.drawing = [this] { return draw.get(); };
    setAutoHost(host);
    CZarAutoTransform transform;
    CDispatchDriver t(transform.GetIDispatch(true));
    const State before = state();
    std::string said;
    try {
        t.Invoke("ArrayCopy", CALL,
                 {CVariant(std::int16_t(450)), CVariant(200.0f), CVariant(std::int16_t(400)), CVariant(200.0f),
                  CVariant(std::int16_t(1)), CVariant(0.0f)});
    } catch (const CDispatchException& e) {
        said = e.description().c_str();
    }
    EXPECT_EQ(said + "\r\n", kFileTooSmall);
    expectUnchanged(before);
    t.ReleaseDispatch();
    setAutoHost(CAutoHost());
}

// The bound is the drawing's whole file: what the figures there already take, and
// each copy's entry. With a limit just large enough for n copies, n are made and
// n + 1 refused, whether or not figures that are not copied hold some of the room.
TEST_F(CopyLimitTest, TheFileBoundCountsTheDrawingAndEveryCopy)
{
    struct Restore {
        ~Restore() { CDraw::fileLimit = CDraw::kFileLimit; }
    } restore;
    for (const int others : {0, 20}) {
        for (const int copies : {6, 7}) {
            SCOPED_TRACE(std::to_string(others) + " other lines, " + std::to_string(copies) + " copies");
            selectedLines(1);
            for (int i = 0; i < others; ++i)
                draw->AddLine(0, float(i), 5, float(i));
            const uint64_t entry = draw->fileBytes(dc.get(), {figure(0)});
            CDraw::fileLimit = draw->fileBytes(dc.get()) + 6 * entry;
            const State before = state();
            const std::string said = run("arraycopy " + std::to_string(copies + 1) + " 1 1 1 1 0");
            CDraw::fileLimit = CDraw::kFileLimit;
            if (copies == 6) {
                EXPECT_EQ(said, "");
                ASSERT_EQ(int(draw->fig.size()), 1 + others + 6);
                // What is counted is the file itself.
                CMemFile file(std::vector<uint8_t>{}, "count.tkd");
                draw->save(dc.get(), file);
                EXPECT_EQ(draw->fileBytes(dc.get()), file.GetLength());
            } else {
                EXPECT_EQ(said, kFileTooSmall);
                expectUnchanged(before);
            }
        }
    }
}

TEST_F(CopyLimitTest, AutomationCopiesPastTheLimitFailWithTheReason)
{
    CAutoHost host;
    host.drawing = [this] { return draw.get(); };
    setAutoHost(host);
    CZarAutoTransform transform;
    CDispatchDriver t(transform.GetIDispatch(true));
    const struct {
        const char* member;
        std::function<void()> call;
    } cases[] = {
        {"AngCopy",
         [&] {
             t.Invoke("AngCopy", CALL,
                      {CVariant(1.0f), CVariant(std::int16_t(30000)), CVariant(std::int16_t(20)), CVariant(0.0f)});
         }},
        {"PolarCopy",
         [&] {
             t.Invoke("PolarCopy", CALL,
                      {CVariant(1.0f), CVariant(std::int16_t(30000)), CVariant(std::int16_t(20)), CVariant(0.0f)});
         }},
        {"ArrayCopy",
         [&] {
             t.Invoke("ArrayCopy", CALL,
                      {CVariant(std::int16_t(1000)), CVariant(1.0f), CVariant(std::int16_t(1000)), CVariant(1.0f),
                       CVariant(std::int16_t(1)), CVariant(0.0f)});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        selectedLines(1);
        host.drawing = [this] { return draw.get(); };
        setAutoHost(host);
        const State before = state();
        HRESULT hr = S_OK;
        std::string said;
        try {
            c.call();
        } catch (const CDispatchException& e) {
            hr = e.scode();
            said = e.description().c_str();
        }
        EXPECT_EQ(hr, E_INVALIDARG);
        EXPECT_EQ(said + "\r\n", kRefused);
        expectUnchanged(before);
    }
    t.ReleaseDispatch();
    setAutoHost(CAutoHost());
}

}  // namespace
