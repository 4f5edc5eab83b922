// Checks shared by the dimension tests of the annotation and document suites: a point
// compared in x and y, and the text a label child shows.
#pragma once

#include "annotation/TextZar.h"
#include "figure/Figure.h"

#include <gtest/gtest.h>

#include <string>

// Curve parameters are single precision: positions found through them are good to a
// few millionths of a drawing unit.
inline void expectPoint(const CVector& v, double x, double y, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
}

// The text of a label child; "(no text)" when the child is not a text.
inline std::string labelOf(CFigure* f)
{
    auto* t = dynamic_cast<CTextZar*>(f);
    return t ? t->mtext.toStdString() : std::string("(no text)");
}
