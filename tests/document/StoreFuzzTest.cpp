// Damaged drawing files: cut short at every boundary of the frame (and at every byte),
// wrong figure types, impossible counts and lengths, groups nested past the limit,
// zero bytes, random bytes and random mutations of a good file. Every one is either
// refused with a file error that leaves the open drawing exactly as it was, or (only
// for mutations that keep the frame intact) read; nothing crashes.
#include "StoreFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What a failed open or import must leave untouched.
struct Snapshot {
    Bytes file;
    std::vector<CFigure*> figures;
    int fit = 0, count = 0, sfit = 0, version = 0;
    size_t handles = 0, undo = 0;
    Bytes camera;
    FLAYER current;
    std::vector<FLAYER> layers;
};

class StoreFuzzTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        CDraw src;
        fill(src);
        src.version = 2;
        good = fileOf(src);
        for (CFigure* f : src.fig)
            records.push_back(recordOf(*f, 2));
        readFrame(good, records, frame);
        ASSERT_FALSE(HasFatalFailure());
        resetTarget();
    }

    // The drawing the damaged files are opened into: one line on its own layer "Keep",
    // its own camera, version 1.
    void resetTarget()
    {
        target = std::make_unique<CDraw>();
        FLAYER keep;
        keep.name = "Keep";
        keep.handle = 3;
        keep.on = true;
        keep.clear = false;
        target->veclayer.push_back(keep);
        target->currlayer = keep;
        target->create(new CLine(P(-5, -5), P(5, 5)), -1);
        target->cam.setcam(P(1, 2, 400), P(1, 2, 0));
        target->version = 1;
    }

    Snapshot snapshot()
    {
        Snapshot s;
        s.figures = target->fig;
        s.fit = target->fit;
        s.count = target->count;
        s.sfit = target->sfit;
        s.version = target->version;
        s.handles = target->vhan.size();
        s.undo = target->undoList.size();
        s.camera = cameraOf(*target);
        s.current = target->currlayer;
        s.layers = target->veclayer;
        s.file = fileOf(*target);
        return s;
    }

    void expectUnchanged(const Snapshot& s, const std::string& what)
    {
        EXPECT_EQ(target->fig, s.figures) << what;
        EXPECT_EQ(target->fit, s.fit) << what;
        EXPECT_EQ(target->count, s.count) << what;
        EXPECT_EQ(target->sfit, s.sfit) << what;
        EXPECT_EQ(target->version, s.version) << what;
        EXPECT_EQ(target->vhan.size(), s.handles) << what;
        EXPECT_EQ(target->undoList.size(), s.undo) << what;
        EXPECT_EQ(cameraOf(*target), s.camera) << what;
        EXPECT_EQ(target->currlayer.name, s.current.name) << what;
        EXPECT_EQ(target->currlayer.handle, s.current.handle) << what;
        EXPECT_EQ(target->veclayer.size(), s.layers.size()) << what;
        EXPECT_TRUE(fileOf(*target) == s.file) << what;
    }

    // bytes must be refused by open and by import, each leaving the drawing as it was.
    void expectRefused(const Bytes& bytes, const std::string& what)
    {
        for (bool import : {false, true}) {
            const Snapshot before = snapshot();
            const std::string err = openError(*target, bytes, import);
            EXPECT_NE(err, "") << what << (import ? " (import)" : " (open)") << " was accepted";
            expectUnchanged(before, what + (import ? " (import)" : " (open)"));
        }
    }

    size_t boundary(const std::string& name) const
    {
        for (const auto& [at, n] : frame.boundaries)
            if (n == name)
                return at;
        ADD_FAILURE() << "no boundary " << name;
        return 0;
    }

    Bytes good;
    std::vector<Bytes> records;
    Frame frame;
    std::unique_ptr<CDraw> target;
};

TEST_F(StoreFuzzTest, theGoodFileOpensIntoTheTarget)
{
    // The control case: what the damaged variants are made from is readable.
    ASSERT_EQ(openError(*target, good), "");
    EXPECT_EQ(target->fit, 3);
}

TEST_F(StoreFuzzTest, aFileCutAtAnyBoundaryOfTheFrameIsRefused)
{
    ASSERT_GE(frame.boundaries.size(), 12u);
    for (const auto& [at, name] : frame.boundaries) {
        if (at >= good.size())
            continue;
        expectRefused(Bytes(good.begin(), good.begin() + std::ptrdiff_t(at)), "cut " + name);
    }
}

TEST_F(StoreFuzzTest, aFileCutAtAnyByteIsRefused)
{
    std::vector<size_t> accepted;
    const Snapshot before = snapshot();
    for (size_t len = 0; len < good.size(); ++len) {
        CMemFile in(Bytes(good.begin(), good.begin() + std::ptrdiff_t(len)), "cut.tkd");
        try {
            target->open(nullptr, in);
            accepted.push_back(len);
        } catch (const CFileException&) {
        }
    }
    EXPECT_TRUE(accepted.empty()) << "first accepted length " << (accepted.empty() ? 0 : accepted[0]);
    expectUnchanged(before, "after every cut");
}

TEST_F(StoreFuzzTest, wrongTypesImpossibleCountsAndLengthsAreRefused)
{
    const size_t fig0 = frame.figureAt[0], fig1 = frame.figureAt[1], fig2 = frame.figureAt[2];
    const size_t index0Type = 8 + 4 + 4 + 4;  // pos, name length, "door"
    const size_t current = boundary("after figure 2");
    const size_t layerCount = current + 4 + 6 + 7;                          // after "Normal"
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"FIGTYPE 11", [&](Bytes& b) { putI32At(b, fig0, 11); }},
        {"FIGTYPE -1", [&](Bytes& b) { putI32At(b, fig0, -1); }},
        {"FIGTYPE of a curve where the index says line", [&](Bytes& b) { putI32At(b, fig0, 3); }},
        {"a curve in index and entry (no reader)", [&](Bytes& b) {
             putI32At(b, fig0, 3);
             putI32At(b, index0Type, 3);
         }},
        {"a rectangle read as a line", [&](Bytes& b) {
             putI32At(b, fig1, 0);
             putI32At(b, index0Type + 12, 0);
         }},
        {"a line read as a group", [&](Bytes& b) {
             putI32At(b, fig0, 5);
             putI32At(b, index0Type, 5);
         }},
        {"index type 99", [&](Bytes& b) { putI32At(b, index0Type, 99); }},
        {"index position off by one", [&](Bytes& b) { putI32At(b, 8, i32At(b, 8) + 1); }},
        {"version 3", [](Bytes& b) { putI32At(b, 0, 3); }},
        {"version -1", [](Bytes& b) { putI32At(b, 0, -1); }},
        {"figure count INT32_MAX", [](Bytes& b) { putI32At(b, 4, INT32_MAX); }},
        {"figure count -1", [](Bytes& b) { putI32At(b, 4, -1); }},
        {"one figure more than there are", [](Bytes& b) { putI32At(b, 4, 4); }},
        {"one figure fewer than there are", [](Bytes& b) { putI32At(b, 4, 2); }},
        {"index name length INT32_MAX", [](Bytes& b) { putI32At(b, 12, INT32_MAX); }},
        {"index name length -1", [](Bytes& b) { putI32At(b, 12, -1); }},
        {"group child count INT32_MAX", [&](Bytes& b) { putI32At(b, fig2 + 4, INT32_MAX); }},
        {"group child count -7", [&](Bytes& b) { putI32At(b, fig2 + 4, -7); }},
        {"current layer name length 1 << 30", [&](Bytes& b) { putI32At(b, current, 1 << 30); }},
        {"layer count INT32_MAX", [&](Bytes& b) { putI32At(b, layerCount, INT32_MAX); }},
        {"layer count -1", [&](Bytes& b) { putI32At(b, layerCount, -1); }},
        {"one layer more than there are", [&](Bytes& b) { putI32At(b, layerCount, 3); }},
        {"a byte after the last layer", [](Bytes& b) { b.push_back(0); }},
        {"a zero camera (zoom 0)", [&](Bytes& b) {
             std::fill(b.begin() + std::ptrdiff_t(frame.headerSize),
                       b.begin() + std::ptrdiff_t(frame.headerSize + 200), uint8_t(0));
         }},
    };
    // The offsets the table relies on, from the frame reader.
    ASSERT_EQ(i32At(good, index0Type), 0);
    ASSERT_EQ(i32At(good, current), 6);
    ASSERT_EQ(i32At(good, layerCount), 2);
    for (const Case& c : cases) {
        Bytes b = good;
        c.damage(b);
        expectRefused(b, c.what);
    }
}

// The index is checked against the entries as it stands, whichever way a damaged
// position points: the message names the figure and both positions.
TEST_F(StoreFuzzTest, anIndexPositionOutOfStepIsNamedWithTheFigureAndBothPositions)
{
    const size_t index1Pos = 8 + 4 + 4 + 4 + 4;  // after entry 0: pos, name length, "door", type
    const uint32_t at1 = uint32_t(frame.figureAt[1]);
    for (const uint32_t said : {uint32_t(0), uint32_t(7), at1 - 1, at1 + 1, uint32_t(1) << 31, UINT32_MAX}) {
        Bytes b = good;
        putI32At(b, index1Pos, int32_t(said));
        const std::string err = openError(*target, b);
        EXPECT_NE(err.find("figure 1 starts at " + std::to_string(at1) + ", its index entry says " +
                           std::to_string(said)),
                  std::string::npos)
            << said << ": " << err;
        resetTarget();
    }
}

TEST_F(StoreFuzzTest, zeroBytesAreRefused)
{
    for (size_t n : {size_t(0), size_t(4), size_t(8), size_t(208), size_t(250), good.size()})
        expectRefused(Bytes(n, 0), std::to_string(n) + " zero bytes");
}

TEST_F(StoreFuzzTest, groupsNestedPastTheLimitAreRefusedAndShallowOnesRead)
{
    // The program never writes a group nested past the limit, so the file is spliced:
    // a group's record is its child count and child code, the child's record, then the
    // group's own names and common part; wrapping a record in those bytes again and
    // again nests it one group deeper each time. The drawing's one line becomes it.
    auto nested = [&](int depth) {
        CDraw d;
        d.version = 2;
        d.create(new CLine(P(0, 0), P(3, 4)), -1);
        const Bytes line = recordOf(*d.fig[0], 2);
        CLibS one;
        one.add(d.fig[0]);
        const Bytes group = recordOf(one, 2);
        const Bytes member = recordOf(*one.elem[0], 2);
        const Bytes prefix(group.begin(), group.begin() + 8);
        const Bytes suffix(group.begin() + 8 + std::ptrdiff_t(member.size()), group.end());
        Bytes record = member;
        for (int k = 0; k < depth; ++k) {
            Bytes wrapped = prefix;
            if (k > 0)
                putI32At(wrapped, 4, 5);  // the child is a group from the second level on
            wrapped.insert(wrapped.end(), record.begin(), record.end());
            wrapped.insert(wrapped.end(), suffix.begin(), suffix.end());
            record = std::move(wrapped);
        }
        Bytes file = fileOf(d);
        Frame fr;
        readFrame(file, {line}, fr);
        // The index entry's kind (after its position and name) and the FIGTYPE before
        // the record both become a group's.
        putI32At(file, 8 + 4 + 4 + fr.index[0].name.size(), 5);
        const std::size_t code = fr.figureAt[0];
        putI32At(file, code, 5);
        file.erase(file.begin() + std::ptrdiff_t(code + 4), file.begin() + std::ptrdiff_t(code + 4 + line.size()));
        file.insert(file.begin() + std::ptrdiff_t(code + 4), record.begin(), record.end());
        return file;
    };
    EXPECT_EQ(openError(*target, nested(8)), "");
    resetTarget();
    EXPECT_EQ(openError(*target, nested(CLibS::kMaxNesting)), "");
    resetTarget();
    EXPECT_NE(openError(*target, nested(CLibS::kMaxNesting + 1)).find("nested more than 64 deep"), std::string::npos);
    resetTarget();
    expectRefused(nested(CLibS::kMaxNesting + 6), "groups nested too deep");
}

TEST_F(StoreFuzzTest, randomBytesWithAFixedSeedAreRefused)
{
    std::mt19937 rng(20240517u);
    for (int k = 0; k < 200; ++k) {
        Bytes b(std::uniform_int_distribution<size_t>(0, 3000)(rng));
        for (uint8_t& c : b)
            c = uint8_t(rng());
        expectRefused(b, "random file " + std::to_string(k));
    }
}

TEST_F(StoreFuzzTest, randomMutationsOfAGoodFileAreReadOrRefusedCleanly)
{
    std::mt19937 rng(77u);
    int refused = 0;
    for (int k = 0; k < 400; ++k) {
        Bytes b = good;
        const int flips = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int j = 0; j < flips; ++j)
            b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)] = uint8_t(rng());
        const Snapshot before = snapshot();
        if (openError(*target, b).empty()) {
            // A change inside a value (a coordinate, a colour) keeps the file readable.
            EXPECT_EQ(target->fit, 3) << k;
            resetTarget();
            continue;
        }
        ++refused;
        expectUnchanged(before, "mutation " + std::to_string(k));
    }
    // Most changes hit a count, a type, a length or an enumeration.
    EXPECT_GT(refused, 0);
}

}  // namespace
