// Shared set-up of the drawing file tests: a drawing with a line, a rectangle on a
// second layer and a group of copies of both; its file as bytes; and an independent
// reader of the file's frame, written from the record tables of the format (header,
// index entries, 200-byte camera record, FIGTYPE + record per figure, current layer,
// layer count and layers), which steps over each figure record by the bytes the figure
// writes on its own and notes where every part of the frame begins and ends.
#pragma once

#include "document/Draw.h"
#include "figure/Figure.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

class StoreTest : public ::testing::Test {
public:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::versionHook = nullptr;
        CMesh::setDocumentVersion(2);
        CFigure::resetStatics();
        CLibS::resetReaders();
    }

    static CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

    // A two-node line whose vertices carry the ids 5 and 9 (not the ids a reader that
    // renews them hands out, 0 and 1).
    static CLine* sparseLine()
    {
        auto* l = new CLine();
        CVertex* a = l->mesh.addVertex(new CVertex(P(0, 0), 0, 0, 5), true);
        CVertex* b = l->mesh.addVertex(new CVertex(P(100, 40), 1, 0, 9), true);
        new CEdge(a, b, -1);
        l->ptbegin = {P(0, 0)};
        l->updatecore();
        return l;
    }

    static CRectangle* rectangle(CVector a, CVector b)
    {
        auto* r = new CRectangle();
        r->setPtsBegin(a);
        r->setMove(true, (a + b) / 2);
        r->create(b);
        EXPECT_TRUE(r->getCharge());
        r->updatecore();
        return r;
    }

    // The drawing of the tests: layers "Normal" and "A"; a line named "door" on
    // "Normal", a rectangle on "A", a group of copies of both; handles "0", "1", "2".
    static void fill(CDraw& d)
    {
        FLAYER a;
        a.name = "A";
        a.handle = 1;
        a.on = false;
        a.clear = false;
        a.lock = true;
        d.veclayer.push_back(a);

        CLine* line = sparseLine();
        line->extras().myinfo.name = "door";
        d.create(line, -1);
        CRectangle* rect = rectangle(P(10, 10), P(60, 35));
        d.create(rect, -1);
        rect->setLayer(a);
        auto* group = new CLibS();
        group->add(line);
        group->add(rect);
        group->updatecore();
        d.create(group, -1);
    }

    static Bytes fileOf(CDraw& d)
    {
        CMemFile out;
        d.save(nullptr, out);
        return out.bytes();
    }

    // The message of the file error that opening bytes into d raises; "" when it opens.
    // Any other exception fails the test.
    static std::string openError(CDraw& d, const Bytes& bytes, bool import = false)
    {
        CMemFile in(bytes, "t.tkd");
        try {
            if (import)
                d.import(nullptr, in);
            else
                d.open(nullptr, in);
        } catch (const CFileException& e) {
            return e.m_message.IsEmpty() ? "(no message)" : e.m_message.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a file error: " << e.what();
            return "(not a file error)";
        }
        return "";
    }

    // The bytes a figure writes as its record at the given version.
    static Bytes recordOf(CFigure& f, int version)
    {
        CMesh::setDocumentVersion(version);
        CMemFile out;
        f.savefile(out);
        CMesh::setDocumentVersion(2);
        return out.bytes();
    }

    static Bytes cameraOf(CDraw& d)
    {
        CMemFile out;
        d.cam.savefile(out);
        return out.bytes();
    }
};

// ---- the independent frame reader --------------------------------------------------------

inline int32_t i32At(const Bytes& b, size_t at)
{
    return int32_t(uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
                   uint32_t(b.at(at + 3)) << 24);
}

inline void putI32At(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + size_t(i)) = uint8_t(uint32_t(v) >> (8 * i));
}

struct FrameLayer {
    std::string name;
    int32_t handle = 0;
    int on = 0, clear = 0, lock = 0;
};

struct Frame {
    int32_t version = 0;
    int32_t n = 0;
    struct Entry {
        uint32_t pos = 0;
        std::string name;
        int32_t type = 0;
    };
    std::vector<Entry> index;
    size_t headerSize = 0;           // where the camera record starts
    std::vector<size_t> figureAt;    // offset of each figure's FIGTYPE
    FrameLayer current;
    std::vector<FrameLayer> layers;
    size_t end = 0;                  // offset after the last layer record
    // Every place where one part of the frame ends and the next begins, with its name.
    std::vector<std::pair<size_t, std::string>> boundaries;
};

// Reads the frame of bytes; records[i] are the bytes figure i is expected to hold.
// Stops the test (ASSERT) at the first thing out of place.
inline void readFrame(const Bytes& b, const std::vector<Bytes>& records, Frame& fr)
{
    size_t at = 0;
    auto mark = [&](const std::string& what) { fr.boundaries.emplace_back(at, what); };
    auto str = [&](std::string& out) {
        const int32_t len = i32At(b, at);
        ASSERT_GE(len, 0);
        at += 4;
        ASSERT_LE(at + size_t(len), b.size());
        out.assign(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + size_t(len)));
        at += size_t(len);
    };
    auto layer = [&](FrameLayer& l) {
        str(l.name);
        l.handle = i32At(b, at);
        l.on = b.at(at + 4);
        l.clear = b.at(at + 5);
        l.lock = b.at(at + 6);
        at += 7;
    };

    fr.version = i32At(b, 0);
    fr.n = i32At(b, 4);
    at = 8;
    mark("after the header");
    ASSERT_EQ(size_t(fr.n), records.size());
    for (int32_t i = 0; i < fr.n; ++i) {
        Frame::Entry e;
        e.pos = uint32_t(i32At(b, at));
        at += 4;
        str(e.name);
        e.type = i32At(b, at);
        at += 4;
        fr.index.push_back(e);
        mark("after index entry " + std::to_string(i));
    }
    fr.headerSize = at;
    at += 200;
    ASSERT_LE(at, b.size());
    mark("after the camera record");
    for (int32_t i = 0; i < fr.n; ++i) {
        fr.figureAt.push_back(at);
        ASSERT_EQ(i32At(b, at), fr.index[size_t(i)].type) << "FIGTYPE of figure " << i;
        at += 4;
        mark("after the FIGTYPE of figure " + std::to_string(i));
        const Bytes& r = records[size_t(i)];
        ASSERT_LE(at + r.size(), b.size());
        ASSERT_EQ(Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + r.size())), r)
            << "record of figure " << i;
        at += r.size();
        mark("after figure " + std::to_string(i));
    }
    layer(fr.current);
    mark("after the current layer");
    const int32_t m = i32At(b, at);
    ASSERT_GE(m, 0);
    at += 4;
    mark("after the layer count");
    for (int32_t i = 0; i < m; ++i) {
        FrameLayer l;
        layer(l);
        fr.layers.push_back(l);
        mark("after layer " + std::to_string(i));
    }
    fr.end = at;
}
