// Shared set-up of the mesh record tests: the edge-chain view, a mesh's record written
// at a given document version, and a record read back at one; the version goes back to
// the current one after each test.
#pragma once

#include "EdgeChainFixture.h"

#include "mesh/Mesh.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <vector>

class MeshRecordTest : public EdgeChainTest {
protected:
    void TearDown() override
    {
        CMesh::setDocumentVersion(2);
        EdgeChainTest::TearDown();
    }

    static std::vector<uint8_t> write(CMesh& m, int version)
    {
        CMesh::setDocumentVersion(version);
        CMemFile f;
        m.savefile(f);
        return f.bytes();
    }

    static void read(CMesh& m, const std::vector<uint8_t>& bytes, int version)
    {
        CMesh::setDocumentVersion(version);
        CMemFile f(bytes);
        m.openfile(f);
    }
};
