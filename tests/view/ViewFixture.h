// A drawing view on a drawing, laid out at a fixed client size on the offscreen
// platform (never shown on a screen), with the process-wide view state reset around
// every test. LineFigure paints a known horizontal line in logical units.
#pragma once

#include "annotation/DimText.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "view/zarView.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>

namespace zar::viewtest {

// A figure around the world origin (so it is always on the screen) that draws one
// horizontal line from logical (x0, y) to (x1, y) in its colour.
class LineFigure : public CFigure {
public:
    LineFigure(int x0_, int x1_, int y_, COLORREF c) : x0(x0_), x1(x1_), y(y_), colour(c)
    {
        const CVector pts[] = {CVector(-10, -10, 0, 1), CVector(10, -10, 0, 1), CVector(10, 10, 0, 1), CVector(-10, 10, 0, 1)};
        CVertex* v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = mesh.addVertex(new CVertex(pts[i], float(i), 0, -1), false);
        for (int i = 0; i < 4; ++i)
            new CEdge(v[i], v[(i + 1) % 4], -1);
        updatecore();
    }
    void draw(CDC* dc) override
    {
        ++draws;
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x0, y);
        dc->LineTo(x1, y);
        dc->SelectObject(old);
    }
    int x0, x1, y;
    COLORREF colour;
    int draws = 0;
};

inline void resetProcessState()
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CMesh::setDocumentVersion(2);
    CMesh::setWnd(nullptr);
    CFigure::resetStatics();
    CDimText::resetStatics();
    CMouse::reset();
    CDraw::snap = false;  // snapping is off in a new run
}

// Client area of the view in pixels.
constexpr int kClientW = 400;
constexpr int kClientH = 300;

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        draw = std::make_unique<CDraw>();
        view = std::make_unique<CZarView>();
        view->setDrawing(draw.get());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        setClientSize(kClientW, kClientH);
    }
    void TearDown() override
    {
        view.reset();
        draw.reset();
        resetProcessState();
    }
    // Resizes the view so that its viewport gets exactly w x h pixels.
    void setClientSize(int w, int h)
    {
        const QSize frame = view->size() - view->viewport()->size();
        view->resize(QSize(w, h) + frame);
        QCoreApplication::processEvents();
        ASSERT_EQ(view->viewport()->size(), QSize(w, h));
    }
    // What a command or handler does after it changed the drawing.
    void changed()
    {
        draw->candraw = true;
        view->change = 1;
    }
    // The global view on the logical client area, as the view's start-up sets it, and
    // one paint, which gives the drawing its screen box.
    void startScreen()
    {
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        CRect r(0, 0, view->viewport()->width(), view->viewport()->height());
        dc->DPtoLP(&r);
        r.NormalizeRect();
        view->ReleaseDC(dc);
        draw->setpixel(r.Width(), r.Height());
        paint();
    }
    // An empty drawing again: every figure deleted.
    void clearDrawing()
    {
        for (CFigure* f : draw->fig)
            delete f;
        draw->fig.clear();
    }
    // A synthetic mouse event on the viewport at pixel p.
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF local(p);
        QMouseEvent e(type, local, view->viewport()->mapToGlobal(local), button, held, mods);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    // The world point under a viewport pixel: the pixel as a logical point of a
    // prepared context, then through the global view.
    CVector world(QPoint px)
    {
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        CPoint p(px.x(), px.y());
        dc->DPtoLP(&p);
        view->ReleaseDC(dc);
        return CVector(p);
    }
    // One paint of the window, as the next window update runs it.
    const QImage& paint()
    {
        view->Invalidate(false);
        view->UpdateWindow();
        return view->windowImage();
    }

    std::unique_ptr<CDraw> draw;
    std::unique_ptr<CZarView> view;
};

}  // namespace zar::viewtest
