// Shared set-up of the line tests: the view a new drawing starts with (one drawing
// unit per pixel: world (x, y) is pixel (550 + x, -425 - y)), and helpers that feed
// the click protocol and read the mesh back.
#pragma once

#include "figure/FigureFixture.h"
#include "figures/Line.h"

#include <string>
#include <utility>
#include <vector>

class LineTest : public FigureTest {
protected:
    static void expectAt(const CVector& v, double x, double y, double z, const std::string& what)
    {
        EXPECT_NEAR(v.x, x, 1e-9) << what;
        EXPECT_NEAR(v.y, y, 1e-9) << what;
        EXPECT_NEAR(v.z, z, 1e-9) << what;
    }
    // Every edge as (start id, end id), ascending edge id.
    static std::vector<std::pair<int, int>> edgeEnds(const CMesh& m)
    {
        std::vector<std::pair<int, int>> ends;
        for (const auto& [id, e] : m.edges())
            ends.emplace_back(e->Start()->sit, e->End()->sit);
        return ends;
    }
    // Curve parameters of the vertices in ascending id.
    static std::vector<float> params(const CMesh& m)
    {
        std::vector<float> u;
        for (const auto& [id, v] : m.vertices())
            u.push_back(v->un);
        return u;
    }
    // One press, one move and one release on the prototype, then the commit query.
    static bool segment(CLine& proto, CVector press, CVector release)
    {
        proto.setPtsBegin(press);
        proto.setMove(true, (press + release) / 2);
        proto.create(release);
        return proto.getCharge();
    }
};
