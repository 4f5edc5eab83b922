// Shared fixture of the command-language tests: the drawing fixture of the
// programmatic-interface tests, and a run of one text straight through the parser.
#pragma once

#include "document/ProgFixture.h"

#include "script/tosk.h"
#include "script/tosk_tab.h"

#include <string>
#include <vector>

namespace script {

using prog::samePoints;

using ::P;

class ScriptTest : public prog::ProgTest {
public:
    void SetUp() override { prog::ProgTest::SetUp(); }
    void TearDown() override
    {
        toskTarget = ToskTarget();
        prog::ProgTest::TearDown();
    }
    // Runs text on the drawing; the messages it gave.
    std::string run(const std::string& text)
    {
        out = CString();
        vf.clear();
        pvec.clear();
        fvec.clear();
        toskTarget = ToskTarget();
        toskTarget.drawing = draw.get();
        toskTarget.repaint = [this] { ++repaints; };
        tosk_scan_string(text.c_str());
        lastResult = toskparse();
        toskTarget = ToskTarget();
        return out.c_str();
    }
    CFigure* figure(int i) { return draw->fig[std::size_t(i)]; }
    std::vector<CVector> nodes(int i) { return figure(i)->getMesh()->getVectors(); }

    int repaints = 0;
    int lastResult = 0;
};

}  // namespace script
