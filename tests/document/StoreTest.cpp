// The drawing file: its frame checked by an independent reader, the round trip of a
// drawing through each of the three versions (same figures, boxes, handles, layers;
// the same bytes when saved again), what open and import do to the drawing they read
// into, saves that fail part-way leaving the previous file as it was, and a drawing of
// every common kind large enough to be written in many pieces, in both layouts.
#include "StoreFixture.h"

#include "annotation/DimA.h"
#include "annotation/DimL.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// withLock false: a figure's own copy of its layer, whose record holds no lock flag.
void expectSameLayer(const FLAYER& a, const FLAYER& b, const std::string& what, bool withLock = true)
{
    EXPECT_EQ(a.name, b.name) << what;
    EXPECT_EQ(a.handle, b.handle) << what;
    EXPECT_EQ(a.on, b.on) << what;
    EXPECT_EQ(a.clear, b.clear) << what;
    if (withLock) {
        EXPECT_EQ(a.lock, b.lock) << what;
    }
}

std::vector<int> vertexIds(const CFigure& f)
{
    std::vector<int> ids;
    for (const auto& [id, v] : f.mesh.vertices())
        ids.push_back(id);
    return ids;
}

// Figures of b equal those of a: tag, handle (unless told otherwise), info name, box, the sixteen handle
// points, layer, mesh points and, for groups, the children likewise.
void expectSameFigure(CFigure& a, CFigure& b, const std::string& what, bool sameHandle = true)
{
    EXPECT_EQ(a.getName(), b.getName()) << what;
    if (sameHandle) {
        EXPECT_EQ(a.gethandle(), b.gethandle()) << what;
    }
    EXPECT_EQ(a.getInfName(), b.getInfName()) << what;
    EXPECT_TRUE(a.box == b.box) << what;
    // The rotation handle is placed from the view of the moment a figure's interaction
    // state is made (it is not in the file): a figure that holds nothing lasting there
    // gives its state back, so that both are placed in the same view.
    a.releaseIdleInteraction();
    b.releaseIdleInteraction();
    ASSERT_EQ(a.ia().core.size(), b.ia().core.size()) << what;
    for (size_t k = 0; k < a.ia().core.size(); ++k)
        EXPECT_TRUE(a.ia().core[k] == b.ia().core[k]) << what << " handle point " << k;
    expectSameLayer(a.getLayer(), b.getLayer(), what + " layer", false);
    const auto pa = a.mesh.getVectors(), pb = b.mesh.getVectors();
    ASSERT_EQ(pa.size(), pb.size()) << what;
    for (size_t k = 0; k < pa.size(); ++k)
        EXPECT_TRUE(pa[k] == pb[k]) << what << " vertex " << k;
    auto* ga = dynamic_cast<CLibS*>(&a);
    auto* gb = dynamic_cast<CLibS*>(&b);
    ASSERT_EQ(ga == nullptr, gb == nullptr) << what;
    if (!ga)
        return;
    ASSERT_EQ(ga->getnblibelemt(), gb->getnblibelemt()) << what;
    for (int k = 0; k < ga->getnblibelemt(); ++k)
        expectSameFigure(*ga->getEl(k), *gb->getEl(k), what + " child " + std::to_string(k));
}

std::vector<Bytes> recordsOf(CDraw& d, int version)
{
    std::vector<Bytes> r;
    for (CFigure* f : d.fig)
        r.push_back(StoreTest::recordOf(*f, version));
    return r;
}

// ---- the frame --------------------------------------------------------------------------------

TEST_F(StoreTest, anEmptyDrawingIsHeaderCameraCurrentLayerAndLayers)
{
    CDraw d;
    d.version = 1;
    const Bytes b = fileOf(d);
    // 8 header + 200 camera + "Normal" layer (11 + 6) + count 4 + "Normal" (11 + 6).
    ASSERT_EQ(b.size(), 8u + 200u + 17u + 4u + 17u);
    EXPECT_EQ(i32At(b, 0), 1);
    EXPECT_EQ(i32At(b, 4), 0);
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 208), cameraOf(d));
    const Bytes normal = {6, 0, 0, 0, 'N', 'o', 'r', 'm', 'a', 'l', 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(Bytes(b.begin() + 208, b.begin() + 225), normal);
    EXPECT_EQ(i32At(b, 225), 1);
    EXPECT_EQ(Bytes(b.begin() + 229, b.end()), normal);
}

TEST_F(StoreTest, theIndexPointsAtEveryFigureTypeAndNothingFollowsTheLastLayer)
{
    for (int version : {0, 1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        CDraw d;
        fill(d);
        d.version = version;
        const Bytes b = fileOf(d);
        Frame fr;
        readFrame(b, recordsOf(d, version), fr);
        ASSERT_FALSE(HasFatalFailure());

        EXPECT_EQ(fr.version, version);
        // Entries of 12 bytes plus the name: "door" for the line, nothing for the others.
        EXPECT_EQ(fr.headerSize, size_t(8 + (12 + 4) + 12 + 12));
        const std::vector<int32_t> types = {0, 1, 5};
        ASSERT_EQ(fr.index.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(fr.index[i].pos, fr.figureAt[i]) << i;
            EXPECT_EQ(fr.index[i].type, types[i]) << i;
        }
        EXPECT_EQ(fr.index[0].name, "door");
        EXPECT_EQ(fr.index[1].name, "");
        EXPECT_EQ(fr.figureAt[0], fr.headerSize + 200);
        // Each later figure: the previous position, its FIGTYPE and its record.
        const auto records = recordsOf(d, version);
        for (size_t i = 1; i < 3; ++i)
            EXPECT_EQ(fr.figureAt[i], fr.figureAt[i - 1] + 4 + records[i - 1].size());
        EXPECT_EQ(Bytes(b.begin() + std::ptrdiff_t(fr.headerSize), b.begin() + std::ptrdiff_t(fr.headerSize + 200)),
                  cameraOf(d));

        EXPECT_EQ(fr.current.name, "Normal");
        EXPECT_EQ(fr.current.on, 1);
        ASSERT_EQ(fr.layers.size(), 2u);
        EXPECT_EQ(fr.layers[1].name, "A");
        EXPECT_EQ(fr.layers[1].handle, 1);
        // on, clear, lock in that order: "A" is off, shown and locked.
        EXPECT_EQ(fr.layers[1].on, 0);
        EXPECT_EQ(fr.layers[1].clear, 0);
        EXPECT_EQ(fr.layers[1].lock, 1);
        EXPECT_EQ(fr.end, b.size());
    }
}

// ---- round trips -------------------------------------------------------------------------------

TEST_F(StoreTest, eachVersionReopensTheSameDrawingAndSavesTheSameBytes)
{
    for (int version : {2, 1, 0}) {
        SCOPED_TRACE("version " + std::to_string(version));
        CDraw d;
        fill(d);
        d.currlayer.handle = 4;
        d.version = version;
        const Bytes first = fileOf(d);

        CDraw e;
        ASSERT_EQ(openError(e, first), "");
        EXPECT_EQ(e.version, version);
        ASSERT_EQ(e.fit, 3);
        ASSERT_EQ(e.fig.size(), 3u);
        for (int i = 0; i < 3; ++i)
            expectSameFigure(*d.fig[size_t(i)], *e.fig[size_t(i)], "figure " + std::to_string(i));
        ASSERT_EQ(e.veclayer.size(), d.veclayer.size());
        for (size_t i = 0; i < d.veclayer.size(); ++i)
            expectSameLayer(d.veclayer[i], e.veclayer[i], "layer " + std::to_string(i));
        expectSameLayer(d.currlayer, e.currlayer, "current layer");

        // Version 0 stores no vertex ids: the reader hands out new ones from 0.
        const std::vector<int> ids = version == 0 ? std::vector<int>{0, 1} : std::vector<int>{5, 9};
        EXPECT_EQ(vertexIds(*e.fig[0]), ids);

        EXPECT_EQ(fileOf(e), first);
    }
}

TEST_F(StoreTest, theRecordsFollowTheDrawingsVersionWhateverTheViewHookAnswers)
{
    // A view whose hook answers version 2 must not reach the records of a file saved
    // at version 0; hook and default come back afterwards.
    int viewStandIn = 0;
    CMesh::view = reinterpret_cast<CZarView*>(&viewStandIn);
    CMesh::versionHook = [](CZarView*) { return 2; };
    CMesh::setDocumentVersion(1);
    CDraw d;
    fill(d);
    d.version = 0;
    const Bytes b = fileOf(d);
    EXPECT_EQ(CMesh::defaultVersion, 1);
    EXPECT_NE(CMesh::versionHook, nullptr);
    EXPECT_EQ(CMesh::getDocumentVersion(), 2);
    CMesh::view = nullptr;
    CMesh::versionHook = nullptr;

    Frame fr;
    readFrame(b, recordsOf(d, 0), fr);
    EXPECT_FALSE(HasFatalFailure());
}

// ---- open and import ------------------------------------------------------------------------

TEST_F(StoreTest, openReplacesWhatTheDrawingHeldAndStartsItsHistory)
{
    CDraw src;
    fill(src);
    src.cam.setcam(P(10, 20, 300), P(10, 20, 0));
    const Bytes file = fileOf(src);

    CDraw d;
    d.create(new CLine(P(0, 0), P(1, 1)), -1);
    d.create(new CLine(P(5, 0), P(9, 1)), -1);
    FLAYER extra;
    extra.name = "Old";
    d.veclayer.push_back(extra);
    const size_t handlesBefore = d.vhan.size();

    ASSERT_EQ(openError(d, file), "");
    ASSERT_EQ(d.fit, 3);
    ASSERT_EQ(d.fig.size(), 3u);
    // The figures keep the handles of their records.
    EXPECT_EQ(d.fig[0]->gethandle(), "0");
    EXPECT_EQ(d.fig[2]->gethandle(), "2");
    // The counter starts again at 0 for the new document and logs "0", "1", "2".
    EXPECT_EQ(d.count, 3);
    ASSERT_EQ(d.vhan.size(), handlesBefore + 3);
    EXPECT_EQ(d.vhan[handlesBefore], "0");
    EXPECT_EQ(d.vhan[handlesBefore + 2], "2");
    // The opened drawing is where its history starts: nothing to undo.
    EXPECT_TRUE(d.undoList.empty());
    ASSERT_EQ(d.veclayer.size(), 2u);
    EXPECT_EQ(d.veclayer[1].name, "A");
    EXPECT_EQ(cameraOf(d), cameraOf(src));
    EXPECT_TRUE(d.candraw);
}

TEST_F(StoreTest, importAppendsWithNewHandlesAndAddsOnlyTheMissingLayers)
{
    CDraw src;
    fill(src);
    src.cam.setcam(P(10, 20, 300), P(10, 20, 0));
    src.version = 1;
    const Bytes file = fileOf(src);

    CDraw d;
    FLAYER keep;
    keep.name = "Keep";
    keep.handle = 7;
    keep.on = true;
    keep.clear = false;
    d.veclayer.push_back(keep);
    d.currlayer = keep;
    d.create(new CLine(P(0, 0), P(1, 1)), -1);
    const Bytes camBefore = cameraOf(d);

    ASSERT_EQ(openError(d, file, true), "");
    ASSERT_EQ(d.fit, 4);
    EXPECT_EQ(d.fig[0]->getLayer().name, "Keep");
    // The imported figures continue the drawing's counter.
    EXPECT_EQ(d.fig[1]->gethandle(), "1");
    EXPECT_EQ(d.fig[3]->gethandle(), "3");
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.undoList.size(), 4u);
    EXPECT_EQ(d.version, 1);
    expectSameFigure(*src.fig[1], *d.fig[2], "rectangle but for its handle", false);
    EXPECT_EQ(cameraOf(d), camBefore);
    // "Normal" and "Keep" stay; "A" of the file is added; "Normal" is not doubled.
    ASSERT_EQ(d.veclayer.size(), 3u);
    EXPECT_EQ(d.veclayer[0].name, "Normal");
    EXPECT_EQ(d.veclayer[1].name, "Keep");
    EXPECT_EQ(d.veclayer[2].name, "A");
    // The current layer takes the file's name, keeps its own handle and flags.
    EXPECT_EQ(d.currlayer.name, "Normal");
    EXPECT_EQ(d.currlayer.handle, 7);
    EXPECT_TRUE(d.currlayer.on);
    // The import is one step: one undo takes its three figures and only them.
    std::string cmd;
    d.undo(cmd, true);
    ASSERT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.fig[0]->gethandle(), "0");
}

TEST_F(StoreTest, aFigureTheFileCannotHoldIsRefusedWhenSavingInTheUsersWords)
{
    // A figure of no drawable kind has no record to be read back by. The message names
    // the file and the kind as the user knows it, on its own or inside a group.
    struct Case {
        CFigure* (*make)();
        const char* message;
    };
    const Case cases[] = {
        {[]() -> CFigure* { return new CFigure(); },
         "Cannot save 'u.tkd': the drawing holds a figure of kind 'figure' that the drawing file cannot store"},
        {[]() -> CFigure* {
             auto* g = new CLibS();
             CFigure bare;  // a figure of no drawable kind, which no record holds
             g->add(&bare);
             return g;
         },
         "Cannot save 'u.tkd': a group holds a figure of kind 'figure' that the drawing file cannot store"},
    };
    for (const Case& c : cases) {
        CDraw d;
        fill(d);
        d.create(c.make(), -1);
        CMemFile out(Bytes{}, "u.tkd");
        try {
            d.save(nullptr, out);
            ADD_FAILURE() << "saved a figure that cannot be read back: " << c.message;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_message.toStdString(), c.message);
        }
        EXPECT_EQ(out.GetLength(), 0u) << c.message;
    }
}

TEST_F(StoreTest, aLineWhoseVertexIdsRepeatIsRefusedNotDropped)
{
    // The line's second vertex carries the first one's id: keeping either would leave
    // a line of one point that nobody sees.
    CDraw d;
    d.version = 2;  // vertex records carry their ids
    d.create(sparseLine(), -1);
    Bytes b = fileOf(d);
    // The mesh record's two 116-byte vertex records, each ending in its id, are
    // followed by the edge record (5, 9).
    const std::vector<int> ids = {5, 9};
    const Bytes edge = {5, 0, 0, 0, 9, 0, 0, 0};
    const auto at = std::search(b.begin(), b.end(), edge.begin(), edge.end());
    ASSERT_NE(at, b.end());
    const size_t second = size_t(at - b.begin()) - 4;
    ASSERT_EQ(i32At(b, second), ids[1]);
    ASSERT_EQ(i32At(b, second - 116), ids[0]);
    putI32At(b, second, ids[0]);

    CDraw target;
    EXPECT_EQ(openError(target, b),
              "Corrupt mesh record in file 't.tkd': vertex id " + std::to_string(ids[0]) + " appears twice");
    EXPECT_EQ(target.fit, 0);
}

// ---- saving to a path ----------------------------------------------------------------------

class StorePathTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        dir = fs::temp_directory_path() / ("zar-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        target = (dir / "d.tkd").string();
        std::ofstream(target, std::ios::binary) << "previous drawing";
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        StoreTest::TearDown();
    }
    std::string contents() const
    {
        std::ifstream in(target, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t filesInDir() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }

    fs::path dir;
    std::string target;
};

// A line whose record breaks off after four bytes with a full disk.
class FailingLine : public CLine {
public:
    using CLine::CLine;
    void savefile(CFile& f) override
    {
        writeI32(f, 1234);
        throw CFileException(CFileException::diskFull, f.GetFilePath(), "disk full");
    }
};

TEST_F(StorePathTest, aCompleteSaveReplacesTheFileAndLeavesNoTemporaryFile)
{
    CDraw d;
    fill(d);
    d.save(nullptr, CString(target.c_str()));
    const Bytes expected = fileOf(d);
    EXPECT_EQ(contents(), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(StorePathTest, aSaveThatFailsPartWayReportsItAndKeepsThePreviousFile)
{
    struct Case {
        const char* what;
        CFigure* (*make)();
    };
    const Case cases[] = {
        {"a record that breaks off", []() -> CFigure* { return new FailingLine(CVector(0, 0, 0, 1), CVector(5, 5, 0, 1)); }},
        {"a figure the file cannot hold", []() -> CFigure* { return new CFigure(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDraw d;
        fill(d);
        d.create(c.make(), -1);
        EXPECT_THROW(d.save(nullptr, CString(target.c_str())), CFileException);
        EXPECT_EQ(contents(), "previous drawing");
        EXPECT_EQ(filesInDir(), 1u);
    }
}

// The message of the file error a save of d to path raises; "" when it saves.
std::string saveError(CDraw& d, const std::string& path)
{
    try {
        d.save(nullptr, CString(path.c_str()));
    } catch (const CFileException& e) {
        return e.m_message.toStdString();
    }
    return "";
}

mode_t modeOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

TEST_F(StorePathTest, aReadOnlyTargetIsRefusedWithTheUsualMessage)
{
    // Refused even for a user who may write any file (tests run as root): the file's
    // own permissions decide, as in other desktop programs.
    for (mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        CDraw d;
        fill(d);
        EXPECT_EQ(saveError(d, target), "Cannot open file '" + target + "': " + std::strerror(EACCES));
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        EXPECT_EQ(contents(), "previous drawing");
        EXPECT_EQ(filesInDir(), 1u);
    }
}

TEST_F(StorePathTest, aSymbolicLinkIsSavedThroughToTheFileItNames)
{
    // Links relative to their folder and absolute, into another folder, and a link to
    // a link; each stays a link, and the file at its end takes the drawing.
    fs::create_directories(dir / "real");
    const fs::path real = dir / "real" / "r.tkd";
    std::ofstream(real, std::ios::binary) << "previous drawing";
    struct Case {
        const char* what;
        fs::path link;
        fs::path to;
    };
    const Case cases[] = {
        {"relative", dir / "rel.tkd", fs::path("real") / "r.tkd"},
        {"absolute", dir / "abs.tkd", real},
        {"link to a link", dir / "chain.tkd", "rel.tkd"},
    };
    for (const Case& c : cases)
        fs::create_symlink(c.to, c.link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(real, std::ios::binary | std::ios::trunc) << "previous drawing";
        CDraw d;
        fill(d);
        EXPECT_EQ(saveError(d, c.link.string()), "");
        EXPECT_TRUE(fs::is_symlink(c.link));
        const Bytes expected = fileOf(d);
        std::ifstream in(real, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  std::string(expected.begin(), expected.end()));
        // Nothing was left beside the link or beside the file.
        EXPECT_EQ(filesInDir(), 5u);  // d.tkd, real/, three links
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
    }
    // A link to a name that does not exist yet creates the file there.
    fs::create_symlink(dir / "real" / "new.tkd", dir / "dangling.tkd");
    CDraw d;
    fill(d);
    EXPECT_EQ(saveError(d, (dir / "dangling.tkd").string()), "");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.tkd"));
    EXPECT_TRUE(fs::is_regular_file(dir / "real" / "new.tkd"));
}

TEST_F(StorePathTest, theSavedFileKeepsTheOldFilesPermissions)
{
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0200)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        CDraw d;
        fill(d);
        EXPECT_EQ(saveError(d, target), "");
        EXPECT_EQ(modeOf(target), mode);
    }
    // A new file gets what any new file gets: 0666 less the umask.
    const mode_t mask = ::umask(027);
    CDraw d;
    fill(d);
    EXPECT_EQ(saveError(d, (dir / "new.tkd").string()), "");
    ::umask(mask);
    EXPECT_EQ(modeOf(dir / "new.tkd"), mode_t(0640));
}

TEST_F(StorePathTest, aFullDiskKeepsThePreviousFileAndNamesTheUsersFile)
{
    // A 64 KiB file system holding the previous drawing, and a drawing of about 250 KiB.
    const fs::path small = dir / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{small};
    const std::string full = (small / "d.tkd").string();
    std::ofstream(full, std::ios::binary) << "previous drawing";

    CDraw d;
    for (int i = 0; i < 600; ++i)
        d.create(new CLine(P(i, 0), P(i, 10)), -1);
    const std::string err = saveError(d, full);
    EXPECT_EQ(err, "Cannot write file '" + full + "': " + std::strerror(ENOSPC));
    std::ifstream in(full, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "previous drawing");
    EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 1);
}

TEST_F(StorePathTest, aTargetThatCannotBeWrittenIsAFileError)
{
    CDraw d;
    fill(d);
    const std::string missing = (dir / "no such folder" / "d.tkd").string();
    try {
        d.save(nullptr, CString(missing.c_str()));
        FAIL() << "saved into a missing folder";
    } catch (const CFileException& e) {
        EXPECT_NE(e.m_message.toStdString().find(missing), std::string::npos) << e.m_message.toStdString();
    }
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_EQ(contents(), "previous drawing");
}

// ---- a drawing that spans many pieces ---------------------------------------------------------

// Little-endian fields and strings appended to bytes, as the format writes them.
void appendI32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

void appendStr(Bytes& b, const CString& s)
{
    appendI32(b, s.GetLength());
    b.insert(b.end(), s.c_str(), s.c_str() + s.GetLength());
}

void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Several thousand figures of every common kind, some with index names: a file of
// several megabytes, which a save writes out in many pieces.
void fillMixed(CDraw& d)
{
    StoreTest::fill(d);
    for (int i = 0; i < 1500; ++i) {
        const double x = (i % 40) * 30.0, y = (i / 40) * 30.0;
        switch (i % 6) {
        case 0: d.AddLine(float(x), float(y), float(x + 20), float(y + 7)); break;
        case 1:
            d.AddLine({StoreTest::P(x, y), StoreTest::P(x + 9, y + 2), StoreTest::P(x + 4, y + 11), StoreTest::P(x + 15, y)});
            break;
        case 2: ASSERT_TRUE(d.AddCircle(StoreTest::P(x, y), 4.0 + i % 5)); break;
        case 3: ASSERT_TRUE(d.AddArc(StoreTest::P(x, y), 6.0, 10.0 * (i % 9), 200.0)); break;
        case 4: {
            CVector at = StoreTest::P(x, y);
            std::string text = "Room " + std::to_string(i);
            d.AddText(nullptr, at, text, 2.5f, "Arial");
            break;
        }
        default: {
            auto* group = new CLibS();
            group->add(new CLine(StoreTest::P(x, y), StoreTest::P(x + 5, y + 5)));
            group->add(new CLine(std::vector<CVector>{StoreTest::P(x, y), StoreTest::P(x + 3, y + 8), StoreTest::P(x + 6, y)}));
            group->updatecore();
            d.create(group, -1);
        }
        }
        if (i % 7 == 0)
            d.fig.back()->extras().myinfo.name = CString(("part " + std::to_string(i)).c_str());
    }
}

// The current layer, the layer count and the layers, as the drawing's own records.
Bytes layersOf(const CDraw& d)
{
    CMemFile out;
    d.currlayer.savefile(out, true);
    writeI32(out, int32_t(d.veclayer.size()));
    for (const FLAYER& l : d.veclayer)
        l.savefile(out, true);
    return out.bytes();
}

// The file of d put together here from its figures' records: in the current layout the
// header and index with absolute positions and figure types, then the camera; in the
// older one the camera, then an index of positions counted from the first figure entry.
Bytes assembledFile(CDraw& d, bool olderLayout)
{
    const int version = olderLayout ? 0 : d.version;
    const std::vector<Bytes> records = recordsOf(d, version);
    std::vector<int32_t> types;
    for (CFigure* f : d.fig)
        types.push_back(CLibS::figtypeOf(*f));
    Bytes b;
    appendI32(b, version);
    appendI32(b, int32_t(d.fig.size()));
    if (olderLayout)
        append(b, StoreTest::cameraOf(d));
    size_t indexLength = 0;
    for (CFigure* f : d.fig)
        indexLength += (olderLayout ? 8 : 12) + size_t(f->getInfName().GetLength());
    uint32_t at = olderLayout ? 0 : uint32_t(b.size() + indexLength + 200);
    for (size_t i = 0; i < d.fig.size(); ++i) {
        appendI32(b, int32_t(at));
        appendStr(b, d.fig[i]->getInfName());
        if (!olderLayout)
            appendI32(b, types[i]);
        at += uint32_t(4 + records[i].size());
    }
    if (!olderLayout)
        append(b, StoreTest::cameraOf(d));
    for (size_t i = 0; i < d.fig.size(); ++i) {
        appendI32(b, types[i]);
        append(b, records[i]);
    }
    append(b, layersOf(d));
    return b;
}

// Saved in either layout, to memory and to a file on the disk, a drawing of several
// megabytes is byte for byte its figures' records in the frame put together above.
TEST_F(StorePathTest, aDrawingOfManyMegabytesIsItsRecordsInTheFrameInBothLayouts)
{
    CDraw d;
    fillMixed(d);
    ASSERT_FALSE(HasFatalFailure());
    d.version = 2;
    const Bytes current = assembledFile(d, false);
    const Bytes older = assembledFile(d, true);
    ASSERT_GT(current.size(), size_t(4) << 20);
    auto asText = [](const Bytes& b) { return std::string(b.begin(), b.end()); };

    EXPECT_TRUE(fileOf(d) == current);
    d.save(nullptr, CString(target.c_str()));
    EXPECT_TRUE(contents() == asText(current));

    CMemFile memory;
    d.save00(nullptr, memory);
    EXPECT_TRUE(memory.bytes() == older);
    {
        CFile file(target.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        d.save00(nullptr, file);
        file.Close();
    }
    EXPECT_TRUE(contents() == asText(older));
}

// Opened from the disk, where the records are read through a window of the file that
// many of them straddle, a drawing of several megabytes is read back whole: it saves
// the same bytes again, in either layout.
TEST_F(StorePathTest, aDrawingOfManyMegabytesOpenedFromTheDiskSavesTheSameBytes)
{
    CDraw d;
    fillMixed(d);
    ASSERT_FALSE(HasFatalFailure());
    d.version = 2;
    auto bytesIn = [](CDraw& drawing, bool older) {
        CMemFile out;
        if (older)
            drawing.save00(nullptr, out);
        else
            drawing.save(nullptr, out);
        return out.bytes();
    };
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older layout" : "current layout");
        {
            CFile file(target.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            if (older)
                d.save00(nullptr, file);
            else
                d.save(nullptr, file);
            file.Close();
        }
        CDraw back;
        CFile in(target.c_str(), CFile::modeRead | CFile::typeBinary);
        if (older)
            back.open00(nullptr, in);
        else
            back.open(nullptr, in);
        ASSERT_EQ(back.fig.size(), d.fig.size());
        back.version = d.version;
        EXPECT_TRUE(bytesIn(back, older) == bytesIn(d, older));
    }
}

// The older layout builds every record before it writes: a record that breaks off, in
// the first piece or after many, leaves the file it was given as it was.
TEST_F(StorePathTest, anOlderLayoutSaveThatFailsWritesNothing)
{
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "after many pieces" : "in the first piece");
        CDraw d;
        if (late)
            fillMixed(d);
        else
            fill(d);
        ASSERT_FALSE(HasFatalFailure());
        d.create(new FailingLine(CVector(0, 0, 0, 1), CVector(5, 5, 0, 1)), -1);
        CMemFile memory(Bytes{'o', 'l', 'd'}, "old.tkd");
        memory.Seek(0, CFile::end);
        EXPECT_THROW(d.save00(nullptr, memory), CFileException);
        EXPECT_EQ(memory.bytes(), (Bytes{'o', 'l', 'd'}));
        {
            CFile file(target.c_str(), CFile::modeReadWrite | CFile::typeBinary);
            file.Seek(0, CFile::end);
            EXPECT_THROW(d.save00(nullptr, file), CFileException);
        }
        EXPECT_EQ(contents(), "previous drawing");
    }
}

}  // namespace

// ---- the older layout --------------------------------------------------------------------

// save00 writes version 0 with the camera record right after the header, an index of
// positions counted from the first figure entry and names (no figure type), then the
// figure entries and the layers; open00 reads it back to the same drawing and refuses
// a file of another version or with an index that does not match.
TEST_F(StoreTest, theOlderLayoutIsWrittenAndReadBackAndAnythingElseRefused)
{
    CDraw d;
    fill(d);
    d.version = 2;
    d.cam.setcam(P(10, 20, 300), P(10, 20, 0));
    CMemFile out;
    d.save00(nullptr, out);
    const Bytes b = out.bytes();

    const std::vector<Bytes> records = recordsOf(d, 0);
    ASSERT_EQ(i32At(b, 0), 0);
    ASSERT_EQ(i32At(b, 4), 3);
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 208), cameraOf(d));
    size_t at = 208;
    std::vector<uint32_t> pos;
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        pos.push_back(uint32_t(i32At(b, at)));
        const int32_t len = i32At(b, at + 4);
        names.emplace_back(b.begin() + std::ptrdiff_t(at + 8), b.begin() + std::ptrdiff_t(at + 8 + size_t(len)));
        at += 8 + size_t(len);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"door", "", ""}));
    const size_t first = at;
    uint32_t expected = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("figure " + std::to_string(i));
        EXPECT_EQ(pos[size_t(i)], expected);
        const size_t entry = first + pos[size_t(i)];
        EXPECT_EQ(i32At(b, entry), CLibS::figtypeOf(*d.fig[size_t(i)]));
        const Bytes& r = records[size_t(i)];
        ASSERT_LE(entry + 4 + r.size(), b.size());
        EXPECT_EQ(Bytes(b.begin() + std::ptrdiff_t(entry + 4), b.begin() + std::ptrdiff_t(entry + 4 + r.size())), r);
        expected += uint32_t(4 + r.size());
    }

    CDraw e;
    e.create(new CLine(P(0, 0), P(1, 1)), -1);
    CMemFile in(b, "old.tkd");
    e.open00(nullptr, in);
    EXPECT_EQ(e.version, 0);
    ASSERT_EQ(e.fig.size(), 3u);
    for (int i = 0; i < 3; ++i)
        expectSameFigure(*d.fig[size_t(i)], *e.fig[size_t(i)], "figure " + std::to_string(i));
    ASSERT_EQ(e.veclayer.size(), d.veclayer.size());
    expectSameLayer(d.veclayer[1], e.veclayer[1], "layer A");
    EXPECT_EQ(cameraOf(e), cameraOf(d));
    EXPECT_TRUE(e.undoList.empty());

    // Refused, the drawing as it was: the current layout, another version, a moved
    // position, a cut file.
    Bytes moved = b;
    putI32At(moved, 208 + 8 + 4, int32_t(pos[1] + 1));
    Bytes versioned = b;
    putI32At(versioned, 0, 1);
    const Bytes cut(b.begin(), b.end() - 3);
    for (const Bytes& bad : {fileOf(d), versioned, moved, cut}) {
        CMemFile file(bad, "bad.tkd");
        EXPECT_THROW(e.open00(nullptr, file), CFileException);
        EXPECT_EQ(e.fig.size(), 3u);
    }
}
