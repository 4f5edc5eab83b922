// The fixture of the tests that draw: a new drawing on a fresh view (one drawing unit is
// one pixel, world (x, y) on image pixel (550 + x, 425 + y)), a white 1100 x 851
// off-screen image with its device context, and the global view, frame and figure
// state put back before and after each test. A failing test leaves its image in the
// temporary folder as <prefix><test name>.png.
#pragma once

#include "support/FigureState.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "surfaces/FFD.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

class DrawingFixture : public ::testing::Test {
protected:
    explicit DrawingFixture(const char* imagePrefix) : imagePrefix(imagePrefix) {}

    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
        image = QImage(1100, 851, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
        dc->SetViewportOrg(0, 850);
    }
    void TearDown() override
    {
        if (HasFailure())
            image.save(QDir::tempPath() + "/" + imagePrefix +
                       QString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        dc.reset();
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }
    // The work plane and view as the program lays them at its start, and the lattice
    // maker installed: what the tests of surfaces and lattices begin with.
    static void layModelling()
    {
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
        CFFD::install();
    }

    std::unique_ptr<CDraw> draw;
    QImage image;
    std::unique_ptr<CDC> dc;

private:
    const char* imagePrefix;
};
