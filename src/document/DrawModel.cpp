// CDraw: modelling commands on the selection that make new curve figures: degree
// elevation and joining. The source figures stay; every new figure comes in through
// create, so it gets its handle and layer and one undo takes it away again.
#include "document/Draw.h"

#include "curves/Bezier.h"

#include <memory>

namespace {

bool isCurveFigure(const CFigure* f)
{
    return f->getName() == "CBezier" || f->getName() == "CCercle";
}

}  // namespace

int CDraw::degel(CDC*, int* degree)
{
    int made = 0;
    // Only the figures present now: the raised copies are appended behind them and
    // must not be raised again.
    const std::size_t n = fig.size();
    const std::size_t mark = undoList.size();
    for (std::size_t i = 0; i < n; ++i) {
        CFigure* f = fig[i];
        if (!f || f->getLayer().clear || !f->transselectedstate() || !isCurveFigure(f))
            continue;
        auto raised = std::make_unique<CBezier>();
        raised->copy(f);
        // The copy takes the source's class tag with the rest; a raised circle is a
        // curve, and the tag must say what the figure is.
        raised->name = "CBezier";
        raised->degel();
        if (degree)
            *degree = raised->deg;
        create(raised.release(), -1);
        ++made;
    }
    // One command, one step of undo.
    undoList.joinFrom(mark);
    return made;
}

void CDraw::join(bool, CDC*)
{
    // The pieces as curves, in selection order: lines and rectangles through their
    // nodes, curves and circles as copies; surfaces and everything else stay out.
    std::vector<std::unique_ptr<CBezier>> pieces;
    for (CFigure* f : vs) {
        if (!f || f->getLayer().clear)
            continue;
        std::unique_ptr<CBezier> c;
        if (f->getName() == "CLine" || f->getName() == "CRectangle") {
            c = std::make_unique<CBezier>(f);
        } else if (isCurveFigure(f)) {
            c = std::make_unique<CBezier>();
            c->copy(f);
            if (c->isSurface())
                continue;
        } else {
            continue;
        }
        // The join runs from each piece's first control point to its second.
        if (c->CP.size() >= 2)
            pieces.push_back(std::move(c));
    }
    // One piece alone has nothing to be joined with.
    if (pieces.size() < 2)
        return;
    std::vector<CBezier*> list;
    for (auto& p : pieces)
        list.push_back(p.get());
    auto joined = std::make_unique<CBezier>();
    joined->buildspline(&list);
    joined->getCharge(nullptr);
    create(joined.release(), -1);
}
