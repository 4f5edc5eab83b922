// A view of 800 by 600 pixels started as the program starts it, with the renderer
// installed so that surfaces are shaded, for the tests that print its page to a PDF
// file and render it with poppler's pdftoppm (they skip without it).
#pragma once

#include "ViewFixture.h"

#include "render/Render.h"
#include "support/PrintedPage.h"

#include <QTemporaryDir>

namespace zar::viewtest {

class ShadedPageTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (!zar::testsupport::canRenderPdf())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        ASSERT_TRUE(dir.isValid());
        CRender::install();
        setClientSize(800, 600);
        view->OnInitialUpdate();
        startScreen();
    }
    void TearDown() override
    {
        CRender::uninstall();
        ViewTest::TearDown();
    }
    // Whether SetUp went through: false when it skipped or failed.
    bool started() const { return !IsSkipped() && !HasFatalFailure(); }

    QTemporaryDir dir;  // the printed files
};

}  // namespace zar::viewtest
