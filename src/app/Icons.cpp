// Command icons painted with QPainter on a transparent pixmap: document and edit
// symbols, the drawing tools' own shapes and a pictogram of every other toolbar command;
// an id without one gets a blank tile. Drawn once per id and size, then cached.
#include "app/Icons.h"

#include "app/Commands.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

const QColor kInk(30, 40, 60);
const QColor kBlue(40, 90, 200);
const QColor kPaper(250, 250, 245);

// Draws with whatever pen the caller has set and leaves the paper brush behind, so a caller that
// goes on to fill another shape must set its own brush. The cut corner is 4 pixels at every icon
// size.
void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
}

// The stand-in for an id without a picture of its own: a plain blank tile.
void blank(QPainter& p, const QRectF& r)
{
    p.setBrush(QColor(225, 232, 245));
    p.drawRoundedRect(r, 3, 3);
}

// ---- helpers of the pictograms ---------------------------------------------------------

const QColor kRed(200, 30, 30);
const QColor kGreen(30, 150, 60);
const QColor kOrange(235, 130, 20);
const QColor kGrey(150, 155, 165);
const QColor kPale(200, 215, 240);

// Maps fractions of the icon's box (0..1 across and down) to pixels, so one drawing
// serves both button sizes.
struct Grid {
    QRectF r;
    // For the 19 by 16 box at (1.5, 1.5) that a 22 by 19 icon gets, (0.5, 0.5) gives the pixel
    // (11, 9.5). Nothing is clamped, so fractions outside 0..1 land outside the box.
    QPointF operator()(double x, double y) const { return {r.left() + x * r.width(), r.top() + y * r.height()}; }
    // Lengths scale by the shorter side alone, so circles stay round and fit both ways: s(0.45) of
    // a 19 by 16 box is 7.2 pixels.
    double s(double f) const { return f * std::min(r.width(), r.height()); }
};

// A filled arrow head with its point at tip, pointing away from from.
void head(QPainter& p, QPointF from, QPointF tip, double size = 3.5)
{
    const QLineF l(tip, from);
    const double len = l.length();
    // Without a direction there is no head to draw, and the division below would be by zero.
    if (len <= 0)
        return;
    const QPointF u = (from - tip) / len;
    // n is u turned by a right angle. The two rear corners lie 0.55 of size to either side of the
    // shaft, so the default head is 3.5 pixels long and 3.85 wide.
    const QPointF n(-u.y(), u.x());
    // The head is filled in the pen's colour to match its shaft. The old brush comes back
    // afterwards, since callers go on drawing with it; the pen is left alone.
    const QBrush old = p.brush();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, tip + u * size + n * size * 0.55, tip + u * size - n * size * 0.55}));
    p.setBrush(old);
}

void arrow(QPainter& p, QPointF a, QPointF b, double size = 3.5)
{
    p.drawLine(a, b);
    head(p, a, b, size);
}

void twoWay(QPainter& p, QPointF a, QPointF b, double size = 3.5)
{
    // The two heads are the same call with the ends swapped, so each points outwards, away from
    // the middle of the line.
    p.drawLine(a, b);
    head(p, a, b, size);
    head(p, b, a, size);
}

// A snap marker: a small square, triangle, cross, circle, hourglass or diamond.
enum class Mark { Square, Triangle, Cross, Circle, Hourglass, Diamond, RightAngle };

// s is half the marker's width. The marker's pen and an empty brush stay set on return, so a
// caller draws its marker last or sets its pen again.
void mark(QPainter& p, QPointF c, double s, Mark m)
{
    p.setPen(QPen(kOrange, 1.6));
    p.setBrush(Qt::NoBrush);
    switch (m) {
    case Mark::Square: p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)); break;
    case Mark::Triangle:
        p.drawPolygon(QPolygonF({c + QPointF(0, -s), c + QPointF(s, s * 0.8), c + QPointF(-s, s * 0.8)}));
        break;
    case Mark::Cross:
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(s, -s), c + QPointF(-s, s));
        break;
    case Mark::Circle: p.drawEllipse(c, s, s); break;
    case Mark::Hourglass:
        // The corners run top left, top right, bottom left, bottom right, so two of the edges
        // cross in the middle and make the hourglass. Listed round the outline they would give a
        // plain square.
        p.drawPolygon(QPolygonF({c + QPointF(-s, -s), c + QPointF(s, -s), c + QPointF(-s, s), c + QPointF(s, s)}));
        break;
    case Mark::Diamond:
        p.drawPolygon(QPolygonF({c + QPointF(0, -s), c + QPointF(s, 0), c + QPointF(0, s), c + QPointF(-s, 0)}));
        break;
    case Mark::RightAngle:
        p.drawPolyline(QPolygonF({c + QPointF(-s, 0), c + QPointF(-s, -s), c + QPointF(0, -s)}));
        break;
    }
}

// Changes the pen and clears the brush, so a caller that draws more lines after its nodes has to
// set its own pen again. s is half the side of the square.
void node(QPainter& p, QPointF c, const QColor& fill, double s = 1.8)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
    p.setBrush(Qt::NoBrush);
}

// A cube in a cabinet view: the front square, the top and the right side. face picks the
// one painted blue: 0 front, 1 top, 2 right, 3 back (seen through), 4 bottom, 5 left.
void cube(QPainter& p, const Grid& g, int face)
{
    // Only the front, top and right faces have outlines of their own. The bottom view is the top
    // view mirrored up and down, and the left view is the right view mirrored sideways; P applies
    // the mirroring to each corner.
    const bool flipY = face == 4, flipX = face == 5;
    auto P = [&](double x, double y) { return g(flipX ? 1 - x : x, flipY ? 1 - y : y); };
    const QPolygonF front({P(0.05, 0.35), P(0.65, 0.35), P(0.65, 0.95), P(0.05, 0.95)});
    const QPolygonF top({P(0.05, 0.35), P(0.35, 0.05), P(0.95, 0.05), P(0.65, 0.35)});
    const QPolygonF right({P(0.65, 0.35), P(0.95, 0.05), P(0.95, 0.65), P(0.65, 0.95)});
    const QPolygonF back({P(0.35, 0.05), P(0.95, 0.05), P(0.95, 0.65), P(0.35, 0.65)});
    p.setPen(QPen(kInk, 1));
    // The back face is painted first, and the three near faces go over it with an alpha of 120, so
    // the blue shows through them. In the other order the blue would cover the near faces.
    if (face == 3) {
        p.setBrush(kBlue);
        p.drawPolygon(back);
        p.setBrush(QColor(235, 238, 245, 120));
        p.drawPolygon(front);
        p.drawPolygon(top);
        p.drawPolygon(right);
        return;
    }
    // Faces 4 and 5 light the top and the right polygon, because the mirroring in P has already
    // moved these to the bottom and the left. The loop below finds the lit face by its address.
    const QPolygonF* lit = face == 0 ? &front : (face == 1 || face == 4) ? &top : &right;
    for (const QPolygonF* f : {&front, &top, &right}) {
        p.setBrush(f == lit ? kBlue : QColor(235, 238, 245));
        p.drawPolygon(*f);
    }
}

// A small camera body with its lens pointing right, centred at c.
void camera(QPainter& p, QPointF c, double s)
{
    // The body reaches from s left of c to 0.4 s right of it, and the lens widens from there to s,
    // so the whole camera is 2 s wide and 1.2 s high about c.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(90, 100, 120));
    p.drawRoundedRect(QRectF(c.x() - s, c.y() - s * 0.6, s * 1.4, s * 1.2), 1, 1);
    p.drawPolygon(QPolygonF({c + QPointF(s * 0.4, 0), c + QPointF(s, -s * 0.5), c + QPointF(s, s * 0.5)}));
    p.setBrush(Qt::NoBrush);
}

// Lines of a paragraph; align is -1 left, 0 centre, 1 right, 2 justified.
void paragraph(QPainter& p, const Grid& g, int align)
{
    p.setPen(QPen(kInk, 1.6));
    const double widths[] = {1.0, 0.6, 0.85, 0.5};
    for (int i = 0; i < 4; ++i) {
        const double len = align == 2 ? 1.0 : widths[i];
        // A line is drawn 0.9 of len long, which leaves a margin of 0.05 on both sides for a full
        // one. For len 0.6 the centred line runs from 0.23 to 0.77, and the right-aligned one from
        // 0.41 to 0.95.
        const double x0 = align < 0 || align == 2 ? 0.05 : align == 0 ? 0.5 - len * 0.45 : 0.95 - len * 0.9;
        const double y = 0.15 + i * 0.23;
        p.drawLine(g(x0, y), g(x0 + len * 0.9, y));
    }
}

// Two overlapping sheets; the blue one lies above the grey one when blueOnTop.
void sheets(QPainter& p, const Grid& g, bool blueOnTop, int steps)
{
    // The lower right sheet b is always painted second and so always lies on top. blueOnTop does
    // not change the order, only which sheet gets the blue.
    const QRectF a(g(0.05, 0.05), g(0.6, 0.6));
    const QRectF b(g(0.3, 0.35), g(0.85, 0.95));
    p.setPen(QPen(kInk, 1));
    p.setBrush(blueOnTop ? kGrey : kBlue);
    p.drawRect(a);
    p.setBrush(blueOnTop ? kBlue : kGrey);
    p.drawRect(b);
    // The sign of steps gives the arrow's direction, up for a positive value and down for a
    // negative one; zero draws no arrow. Its size plays no part.
    if (steps != 0) {
        p.setPen(QPen(kGreen, 1.6));
        const double y0 = steps > 0 ? 0.95 : 0.1, y1 = steps > 0 ? 0.1 : 0.95;
        arrow(p, g(0.97, y0), g(0.97, y1), 3);
    }
}

// The corner of two lines meeting at the lower left; how is 0 sharp, 1 rounded, 2 cut.
void corner(QPainter& p, const Grid& g, int how)
{
    // The dashed grey lines keep the original sharp corner in view under the blue result. With how
    // at 1 the curve has its control point on that corner, so it leaves both legs without a kink.
    p.setPen(QPen(kGrey, 1, Qt::DashLine));
    p.drawPolyline(QPolygonF({g(0.1, 0.05), g(0.1, 0.9), g(0.95, 0.9)}));
    p.setPen(QPen(kBlue, 1.8));
    QPainterPath path;
    path.moveTo(g(0.1, 0.05));
    path.lineTo(g(0.1, 0.45));
    if (how == 1)
        path.quadTo(g(0.1, 0.9), g(0.55, 0.9));
    else
        path.lineTo(g(0.55, 0.9));
    path.lineTo(g(0.95, 0.9));
    p.drawPath(path);
}

// A triangle pointing at the centre line; mirrored about x = 0.5 when right is true.
QPolygonF flag(const Grid& g, bool right, bool up = false)
{
    // The mirroring comes first and the quarter turn second. The tip (0.4, 0.55) becomes (0.6,
    // 0.55) with right. With up it becomes (0.55, 0.6), below the middle and pointing up, and with
    // both (0.55, 0.4), above the middle and pointing down.
    auto P = [&](double x, double y) {
        const double xx = right ? 1 - x : x;
        return up ? g(y, 1 - xx) : g(xx, y);
    };
    return QPolygonF({P(0.08, 0.2), P(0.4, 0.55), P(0.08, 0.85)});
}

// A linear dimension along a..b (fractions), its extension lines running out by the
// offset off (fractions, perpendicular); outer puts the arrows outside pointing in.
void dimension(QPainter& p, const Grid& g, QPointF a, QPointF b, QPointF off, bool outer)
{
    const QPointF ga = g(a.x(), a.y()), gb = g(b.x(), b.y());
    // da and db are the ends of the dimension line, moved from the measured points by off. With a
    // at (0.15, 0.95) and off (0, -0.7) the line lies at 0.25 of the height.
    const QPointF da = g(a.x() + off.x(), a.y() + off.y()), db = g(b.x() + off.x(), b.y() + off.y());
    p.setPen(QPen(kInk, 1));
    // The extension lines run 15 percent of the offset past the dimension line, so an offset of
    // 0.7 overshoots by 0.105 of the box.
    p.drawLine(ga, da + (da - ga) * 0.15);
    p.drawLine(gb, db + (db - gb) * 0.15);
    p.setPen(QPen(kBlue, 1.3));
    if (!outer) {
        twoWay(p, da, db);
        return;
    }
    // u is the unit vector from da to db, so the two ends must differ or the division is by zero.
    // The tails below are 6 pixels long whatever the icon's size, and need that much room outside
    // the measured span.
    const QPointF u = (db - da) / QLineF(da, db).length();
    p.drawLine(da, db);
    arrow(p, da - u * 6, da);
    arrow(p, db + u * 6, db);
}

// The drawn pictograms of the commands past the document's and the drawing tools' own.
bool morePicture(QPainter& p, const QRectF& r, UINT id)
{
    // picture calls this with the thin ink pen and an empty brush set. Several cases here, such as
    // the snap circles, draw outlines without setting a brush and depend on that empty one.
    const Grid g{r};
    const QPointF c = r.center();
    const double rad = g.s(0.45);
    QPen bold(kBlue, 1.8);
    switch (id) {
    // ---- standard bar
    case 5133:  // layer
        p.setPen(QPen(kInk, 1));
        // Painted from the lowest sheet up, so that each covers the rear edge of the one below:
        // the sheets are 0.3 high but only 0.27 apart. The blue one, i = 0, comes last and lies on
        // top.
        for (int i = 2; i >= 0; --i) {
            const double y = 0.15 + i * 0.27;
            p.setBrush(i == 0 ? kBlue : i == 1 ? kPale : kGrey);
            p.drawPolygon(QPolygonF({g(0.3, y), g(1.0, y), g(0.7, y + 0.3), g(0.0, y + 0.3)}));
        }
        return true;
    case 40273:  // library
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(g(0.05, 0.1), g(0.28, 0.95)));
        p.setBrush(kGreen);
        p.drawRect(QRectF(g(0.3, 0.2), g(0.52, 0.95)));
        p.setBrush(kOrange);
        p.drawPolygon(QPolygonF({g(0.58, 0.3), g(0.76, 0.22), g(0.98, 0.88), g(0.8, 0.95)}));
        return true;
    case 40275:  // properties
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(g(0.1, 0.0), g(0.9, 1.0)));
        for (int i = 0; i < 3; ++i) {
            const double y = 0.2 + i * 0.28;
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(g(0.22, y + 0.08), g(0.45, y + 0.08));
            p.setPen(QPen(kBlue, 1));
            p.setBrush(i == 1 ? kBlue : Qt::white);
            p.drawRect(QRectF(g(0.55, y), g(0.8, y + 0.16)));
        }
        return true;
    case 57664:  // about
        p.setPen(QPen(kBlue.darker(), 1));
        p.setBrush(kBlue);
        p.drawEllipse(c, rad, rad);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The white dot and the bar below it form the letter i. Their sizes are parts of rad, so
        // the letter grows with the disc.
        p.drawEllipse(c + QPointF(0, -rad * 0.5), rad * 0.15, rad * 0.15);
        p.drawRect(QRectF(c.x() - rad * 0.13, c.y() - rad * 0.2, rad * 0.26, rad * 0.75));
        return true;
    // ---- drawing bar
    case 5047:  // perpendicular
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(g(0.0, 0.9), g(1.0, 0.9));
        p.setPen(bold);
        p.drawLine(g(0.5, 0.9), g(0.5, 0.05));
        p.setPen(QPen(kInk, 1));
        p.drawPolyline(QPolygonF({g(0.5, 0.65), g(0.7, 0.65), g(0.7, 0.9)}));
        return true;
    case 5137:  // insert image
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(190, 220, 250));
        p.drawRect(QRectF(g(0.0, 0.05), g(1.0, 0.95)));
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({g(0.05, 0.9), g(0.38, 0.4), g(0.6, 0.7), g(0.75, 0.5), g(0.95, 0.9)}));
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(g(0.75, 0.27), g.s(0.11), g.s(0.11));
        return true;
    case 40143:  // modify selected: nodes of a polyline and the pointer
    {
        p.setPen(bold);
        const QPolygonF line({g(0.05, 0.8), g(0.35, 0.15), g(0.7, 0.6)});
        p.drawPolyline(line);
        for (QPointF q : line)
            node(p, q, Qt::white);
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        const QPointF t = g(0.62, 0.45);
        // The pointer is given in pixels from its tip, so it keeps its size while the polyline
        // scales with the button.
        p.drawPolygon(QPolygonF({t, t + QPointF(0, 9), t + QPointF(2.5, 6.5), t + QPointF(6, 6.5)}));
        return true;
    }
    // ---- zoom bar
    case 5017:  // normal size
    case 5018:  // fit everything
        if (id == 5018) {
            p.setPen(QPen(kInk, 1.4));
            for (QPointF k : {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}) {
                // The arms of each bracket point into the box. At the corner (1, 0) sx is -0.25
                // and sy 0.25, so the bracket runs from (0.75, 0) through the corner to (1, 0.25).
                const double sx = k.x() ? -0.25 : 0.25, sy = k.y() ? -0.25 : 0.25;
                p.drawPolyline(QPolygonF({g(k.x() + sx, k.y()), g(k.x(), k.y()), g(k.x(), k.y() + sy)}));
            }
            p.setPen(QPen(kInk, 1));
            p.setBrush(kPale);
            p.drawRect(QRectF(g(0.25, 0.28), g(0.75, 0.72)));
            return true;
        }
        p.setPen(bold);
        // The lens has the same place and size as in the zoom in and zoom out pictures, so the
        // three buttons look alike. The two strokes below lie 1.5 pixels above and below its
        // centre and read as an equals sign.
        p.drawEllipse(QPointF(c.x() - 2, c.y() - 1), r.height() * 0.32, r.height() * 0.32);
        p.drawLine(QPointF(c.x() + 3, c.y() + 4), r.bottomRight() - QPointF(3, 1));
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(c.x() - 4.5, c.y() - 2.5), QPointF(c.x() + 0.5, c.y() - 2.5));
        p.drawLine(QPointF(c.x() - 4.5, c.y() + 0.5), QPointF(c.x() + 0.5, c.y() + 0.5));
        return true;
    case 40129:  // walk in: a road running away and the step forward
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(g(0.0, 1.0), g(0.42, 0.1));
        p.drawLine(g(1.0, 1.0), g(0.58, 0.1));
        p.setPen(QPen(kGreen, 1.8));
        arrow(p, g(0.5, 0.95), g(0.5, 0.3));
        return true;
    case 40130:  // camera rotation
    case 40282:  // swivel
    {
        camera(p, id == 40130 ? c : g(0.5, 0.35), g.s(0.3));
        p.setPen(QPen(kGreen, 1.5));
        QPainterPath arc;
        const QRectF box = id == 40130 ? r.adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(g(0.05, 0.55), g(0.95, 1.0));
        // Qt measures these angles in degrees anticlockwise from three o'clock. The rotation arc
        // goes from 100 to 350, most of a ring round the camera; the swivel arc goes from 200 to
        // 340, along the bottom of its flat box.
        const double from = id == 40130 ? 100 : 200, span = id == 40130 ? 250 : 140;
        arc.arcMoveTo(box, from);
        arc.arcTo(box, from, span);
        p.drawPath(arc);
        // The stretch between two close points of the path stands in for its tangent, so the head
        // follows the end of the arc. The swivel gets a second head at its start, as it turns both
        // ways.
        head(p, arc.pointAtPercent(0.93), arc.pointAtPercent(1.0), 3.5);
        if (id == 40282)
            head(p, arc.pointAtPercent(0.07), arc.pointAtPercent(0.0), 3.5);
        return true;
    }
    case 40142:  // perspective: a floor grid running to its vanishing point
        p.setPen(QPen(kInk, 1));
        for (double x : {0.0, 0.33, 0.67, 1.0})
            p.drawLine(g(x, 1.0), g(0.5 + (x - 0.5) * 0.3, 0.25));
        for (double t : {0.0, 0.4, 1.0}) {
            // The cross lines shrink at the same rate as the outer rails close in, so they end
            // exactly on them. At t = 0.4, y is 0.7 and half is 0.36, giving a left end at 0.14,
            // which is where the left rail passes.
            const double y = 1.0 - t * 0.75, half = 0.5 - t * 0.35;
            p.drawLine(g(0.5 - half, y), g(0.5 + half, y));
        }
        p.setPen(QPen(kRed, 1.5));
        p.drawPoint(g(0.5, 0.05));
        return true;
    // ---- surface editing bar
    case 40197:  // transparency
        p.setPen(QPen(kInk, 1));
        p.setBrush(kOrange);
        p.drawRect(QRectF(g(0.05, 0.05), g(0.6, 0.65)));
        // An alpha of 110 lets the orange square show through the blue one where they overlap.
        p.setBrush(QColor(40, 90, 200, 110));
        p.drawRect(QRectF(g(0.35, 0.35), g(0.95, 0.95)));
        return true;
    case 40234:  // luminosity: the sun
        p.setPen(QPen(kOrange, 1.4));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const QPointF u(std::cos(a), std::sin(a));
            // The rays start at 0.65 of rad and the disc ends at 0.45, which leaves a clear ring
            // between them.
            p.drawLine(c + u * rad * 0.65, c + u * rad);
        }
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(c, rad * 0.45, rad * 0.45);
        return true;
    case 40233:  // surface smoothing: facets become a smooth curve
    {
        p.setPen(QPen(kGrey, 1.2));
        p.drawPolyline(QPolygonF({g(0.0, 0.9), g(0.25, 0.3), g(0.5, 0.15), g(0.75, 0.3), g(1.0, 0.9)}));
        p.setPen(bold);
        QPainterPath s;
        s.moveTo(g(0.0, 0.9));
        s.cubicTo(g(0.2, 0.0), g(0.8, 0.0), g(1.0, 0.9));
        p.drawPath(s);
        return true;
    }
    // ---- dimension bar
    case 5091: dimension(p, g, {0.15, 0.95}, {0.85, 0.95}, {0, -0.7}, false); return true;
    case 5094: dimension(p, g, {0.95, 0.1}, {0.95, 0.9}, {-0.75, 0}, false); return true;
    // off is perpendicular to the line from a to b in fractions of the box. In a box that is not
    // square the extension lines therefore lean a little away from a right angle.
    case 5095: dimension(p, g, {0.35, 0.95}, {0.95, 0.35}, {-0.3, -0.3}, false); return true;
    case 5092: dimension(p, g, {0.45, 0.95}, {0.95, 0.45}, {-0.3, -0.3}, true); return true;
    // The measured span is kept narrow to leave room for the outer tails. In a box 19 pixels wide
    // the ends lie at 7.2 and 14.8, and the 6 pixel tails reach out to 1.2 and 20.8, still inside
    // a 22 pixel icon.
    case 5128: dimension(p, g, {0.3, 0.95}, {0.7, 0.95}, {0, -0.7}, true); return true;
    case 5127: dimension(p, g, {0.95, 0.3}, {0.95, 0.7}, {-0.75, 0}, true); return true;
    case 5093:  // angular
    {
        p.setPen(QPen(kInk, 1.2));
        const QPointF v = g(0.05, 0.95);
        p.drawLine(v, g(1.0, 0.95));
        p.drawLine(v, g(0.75, 0.0));
        p.setPen(QPen(kBlue, 1.3));
        QPainterPath arc;
        const double rr = g.s(0.75);
        // The box is a square centred on the vertex, so the arc is part of a true circle about it
        // and meets both legs at the same distance.
        const QRectF box(v.x() - rr, v.y() - rr, 2 * rr, 2 * rr);
        // QLineF::angle counts anticlockwise in degrees, as arcTo does, so it can serve as the
        // sweep directly. In a 19 by 16 box the leg rises 15.2 over 13.3, an angle of about 49
        // degrees.
        const double top = QLineF(v, g(0.75, 0.0)).angle();
        arc.arcMoveTo(box, 0);
        arc.arcTo(box, 0, top);
        p.drawPath(arc);
        head(p, arc.pointAtPercent(0.2), arc.pointAtPercent(0), 3);
        head(p, arc.pointAtPercent(0.8), arc.pointAtPercent(1), 3);
        return true;
    }
    case 5097:  // radius
    case 5096:  // diameter
        p.setPen(QPen(kInk, 1.2));
        p.drawEllipse(c, rad, rad);
        p.setPen(QPen(kBlue, 1.3));
        if (id == 5097) {
            // 0.707 is close to the cosine of 45 degrees, so the offset has the length rad and the
            // tip lands on the circle.
            arrow(p, c, c + QPointF(rad, -rad) * 0.707);
            p.drawEllipse(c, 1, 1);
        } else {
            twoWay(p, c - QPointF(rad, -rad) * 0.707, c + QPointF(rad, -rad) * 0.707);
        }
        return true;
    // ---- snapping bar
    case 5027:  // snapping: a magnet
    {
        // The flat caps end the thick strokes exactly at their end points. Qt's default square cap
        // would make them longer by half the pen's width.
        p.setPen(QPen(kRed, g.s(0.28), Qt::SolidLine, Qt::FlatCap));
        QPainterPath u;
        u.moveTo(g(0.2, 0.1));
        u.lineTo(g(0.2, 0.5));
        // The sweep from 180 degrees over another 180 passes through the bottom. It starts where
        // the left leg ends, at (0.2, 0.5), and comes out at (0.8, 0.5) under the right leg.
        u.arcTo(QRectF(g(0.2, 0.2), g(0.8, 0.8)), 180, 180);
        u.lineTo(g(0.8, 0.1));
        p.drawPath(u);
        // The grey pole tips go over the ends of the red legs at the same width, so they have to
        // be drawn after them.
        p.setPen(QPen(kGrey, g.s(0.28), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(g(0.2, 0.0), g(0.2, 0.22));
        p.drawLine(g(0.8, 0.0), g(0.8, 0.22));
        return true;
    }
    case 40218:  // front plane
    case 40219:  // left plane
    case 40220:  // top plane
    {
        // The corners of all three planes are listed in the same order: upper left, upper right,
        // lower right, lower left. The grid lines and the marker below rely on it.
        QPolygonF plane = id == 40218 ? QPolygonF({g(0.1, 0.1), g(0.9, 0.1), g(0.9, 0.9), g(0.1, 0.9)})
                          : id == 40219 ? QPolygonF({g(0.2, 0.3), g(0.8, 0.0), g(0.8, 0.7), g(0.2, 1.0)})
                                        : QPolygonF({g(0.3, 0.2), g(1.0, 0.2), g(0.7, 0.8), g(0.0, 0.8)});
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(210, 240, 215));
        p.drawPolygon(plane);
        p.setPen(QPen(kGreen, 1));
        for (double t : {1 / 3.0, 2 / 3.0}) {
            // Each grid line joins points at the same share t of two opposite edges, so the grid
            // slants with the plane and needs no drawing of its own for each view.
            p.drawLine(plane[0] + (plane[1] - plane[0]) * t, plane[3] + (plane[2] - plane[3]) * t);
            p.drawLine(plane[0] + (plane[3] - plane[0]) * t, plane[1] + (plane[2] - plane[1]) * t);
        }
        // Each plane is a parallelogram, so the middle of one diagonal is its centre.
        mark(p, (plane[0] + plane[2]) / 2, 2, Mark::Square);
        return true;
    }
    // ---- snap modes bar
    case 40306:  // snap settings: three sliders
        for (int i = 0; i < 3; ++i) {
            const double y = 0.2 + i * 0.3, knob = i == 1 ? 0.7 : i == 0 ? 0.3 : 0.5;
            p.setPen(QPen(kInk, 1.4));
            p.drawLine(g(0.05, y), g(0.95, y));
            p.setPen(QPen(kInk, 1));
            p.setBrush(kOrange);
            p.drawRect(QRectF(g(knob - 0.08, y - 0.1), g(knob + 0.08, y + 0.1)));
        }
        return true;
    case 5019:  // mid point
    case 5020:  // end point
    case 5024:  // nearest
        p.setPen(bold);
        if (id == 5024) {
            QPainterPath s;
            s.moveTo(g(0.0, 0.8));
            s.cubicTo(g(0.3, 0.0), g(0.7, 1.0), g(1.0, 0.2));
            p.drawPath(s);
            // The curve passes through (0.5, 0.5) at its halfway parameter, so the marker sits on
            // it. If the control points change, the marker has to move too.
            mark(p, g(0.5, 0.5), g.s(0.15), Mark::Hourglass);
        } else {
            p.drawLine(g(0.05, 0.85), g(0.85, 0.2));
            // (0.45, 0.525) is the middle of the line from (0.05, 0.85) to (0.85, 0.2), and the
            // end point marker sits on the line's upper end.
            mark(p, id == 5019 ? g(0.45, 0.525) : g(0.85, 0.2), g.s(0.14),
                 id == 5019 ? Mark::Triangle : Mark::Square);
        }
        return true;
    case 5021:  // perpendicular
    case 5022:  // intersection
        p.setPen(bold);
        if (id == 5021) {
            p.drawLine(g(0.0, 0.8), g(1.0, 0.8));
            p.drawLine(g(0.45, 0.8), g(0.45, 0.05));
            mark(p, g(0.65, 0.8), g.s(0.2), Mark::RightAngle);
        } else {
            p.drawLine(g(0.05, 0.2), g(0.95, 0.8));
            p.drawLine(g(0.05, 0.8), g(0.95, 0.2));
            mark(p, c, g.s(0.15), Mark::Cross);
        }
        return true;
    case 5023:  // centre
    case 5025:  // tangent
    case 5026:  // quadrant
        p.setPen(bold);
        p.drawEllipse(c, rad * 0.75, rad * 0.75);
        if (id == 5023) {
            mark(p, c, g.s(0.12), Mark::Circle);
        } else if (id == 5025) {
            // The line lies 0.75 of rad above the centre, which is the circle's radius here, so it
            // just touches the top. The tangent marker goes to that point, and so does the
            // quadrant's diamond.
            p.drawLine(c + QPointF(-rad, -rad * 0.75), c + QPointF(rad, -rad * 0.75));
            mark(p, c + QPointF(0, -rad * 0.75), g.s(0.14), Mark::Circle);
        } else {
            mark(p, c + QPointF(0, -rad * 0.75), g.s(0.16), Mark::Diamond);
        }
        return true;
    // ---- modifying bar
    case 5003:  // insert node
    case 5004:  // delete node
    {
        p.setPen(bold);
        const QPolygonF line({g(0.05, 0.85), g(0.5, 0.2), g(0.95, 0.85)});
        p.drawPolyline(line);
        node(p, line[0], Qt::white);
        node(p, line[2], Qt::white);
        // The middle node is painted larger than the end nodes, half a side of 2.5 pixels, to hold
        // the white sign drawn over it: a minus, which the upright stroke turns into a plus for
        // inserting.
        node(p, line[1], id == 5003 ? kGreen : kRed, 2.5);
        p.setPen(QPen(Qt::white, 1.2));
        p.drawLine(line[1] - QPointF(1.5, 0), line[1] + QPointF(1.5, 0));
        if (id == 5003)
            p.drawLine(line[1] - QPointF(0, 1.5), line[1] + QPointF(0, 1.5));
        return true;
    }
    case 5005:  // break a curve or line
        p.setPen(bold);
        p.drawLine(g(0.0, 0.8), g(0.4, 0.55));
        p.drawLine(g(0.6, 0.45), g(1.0, 0.2));
        p.setPen(QPen(kRed, 1.2));
        p.drawLine(g(0.35, 0.2), g(0.65, 0.8));
        return true;
    case 5006:  // close a curve or line
        p.setPen(bold);
        p.drawPolyline(QPolygonF({g(0.1, 0.9), g(0.5, 0.05), g(0.9, 0.9)}));
        p.setPen(QPen(kGreen, 1.8, Qt::DashLine));
        p.drawLine(g(0.1, 0.9), g(0.9, 0.9));
        return true;
    case 5007:  // group
    case 5008:  // ungroup
    {
        const bool group = id == 5007;
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        // Grouping draws the two shapes overlapping inside one frame, and ungrouping moves them
        // apart into a frame each.
        p.drawEllipse(QRectF(g(0.08, 0.1), g(group ? 0.5 : 0.42, 0.55)));
        p.setBrush(kBlue);
        p.drawRect(QRectF(g(group ? 0.45 : 0.58, 0.42), g(0.92, 0.9)));
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        // The frames come after the shapes they surround, so a brush left set here would paint
        // over them.
        p.setBrush(Qt::NoBrush);
        if (group) {
            p.drawRect(QRectF(g(0.0, 0.0), g(1.0, 1.0)));
        } else {
            p.drawRect(QRectF(g(0.0, 0.0), g(0.5, 0.65)));
            p.drawRect(QRectF(g(0.5, 0.32), g(1.0, 1.0)));
        }
        return true;
    }
    case 5013: sheets(p, g, true, 0); return true;    // send to front
    case 5009: sheets(p, g, false, 0); return true;   // send to back
    case 5010: sheets(p, g, true, 1); return true;    // one step forward
    case 5011: sheets(p, g, false, -1); return true;  // one step backward
    case 5125: corner(p, g, 1); return true;          // fillet
    case 5126: corner(p, g, 2); return true;          // chamfer
    case 5161:  // trim: the cutting edge and the part cut away
        p.setPen(QPen(kInk, 1.4));
        p.drawLine(g(0.55, 0.0), g(0.55, 1.0));
        p.setPen(bold);
        p.drawLine(g(0.0, 0.5), g(0.55, 0.5));
        p.setPen(QPen(kRed, 1.4, Qt::DashLine));
        p.drawLine(g(0.55, 0.5), g(1.0, 0.5));
        return true;
    case 5084:  // change font: lines of writing in three weights and the drop-down mark
        // Flat caps keep the three lines ending at the same x in spite of their different widths.
        p.setPen(QPen(kInk, g.s(0.22), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(g(0.0, 0.15), g(0.6, 0.15));
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(g(0.0, 0.5), g(0.6, 0.5));
        p.setPen(QPen(kInk, 0.8, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(g(0.0, 0.85), g(0.6, 0.85));
        p.setPen(QPen(kBlue, 1));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({g(0.7, 0.4), g(1.0, 0.4), g(0.85, 0.65)}));
        return true;
    // ---- transformation bar
    case 5045:  // free rotate
    {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kGrey);
        QPolygonF sq;
        for (int i = 0; i < 4; ++i) {
            // The corners lie at 25, 115, 205 and 295 degrees, so the square stands visibly
            // tilted. Angles run clockwise here because y grows downwards, unlike in arcTo.
            const double a = (25 + 90 * i) * M_PI / 180;
            sq << c + QPointF(std::cos(a), std::sin(a)) * rad * 0.55;
        }
        p.drawPolygon(sq);
        p.setPen(bold);
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        const QRectF box(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad);
        arc.arcMoveTo(box, 200);
        // The negative sweep runs clockwise, from 200 degrees at the left over the top to -40 at
        // the lower right, where the head goes.
        arc.arcTo(box, 200, -240);
        p.drawPath(arc);
        head(p, arc.pointAtPercent(0.9), arc.pointAtPercent(1.0), 3.5);
        return true;
    }
    case 40268:  // free scale
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(QRectF(g(0.0, 0.0), g(1.0, 1.0)));
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        p.drawRect(QRectF(g(0.0, 0.5), g(0.45, 1.0)));
        p.setPen(bold);
        arrow(p, g(0.35, 0.65), g(0.9, 0.12), 3.5);
        return true;
    case 5064:  // mirror with a copy
    case 5102:  // mirror without a copy
        p.setPen(QPen(kInk, 1, Qt::DashDotLine));
        p.drawLine(g(0.5, 0.0), g(0.5, 1.0));
        p.setPen(QPen(kInk, 1, id == 5064 ? Qt::SolidLine : Qt::DashLine));
        // Both branches are wrapped in QBrush because a QColor and a brush style have no common
        // type for the conditional. The hollow, dashed source shape shows that the original does
        // not stay.
        p.setBrush(id == 5064 ? QBrush(kGrey) : QBrush(Qt::NoBrush));
        p.drawPolygon(flag(g, false));
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawPolygon(flag(g, true));
        return true;
    case 5059:  // symmetric copy
    case 5129:  // symmetric copy without the original
    {
        const QPolygonF a({g(0.02, 0.05), g(0.48, 0.05), g(0.02, 0.5)});
        QPolygonF b;
        // 2 * c - q reflects q through the centre. With the centre at (11, 9.5) the corner (1.88,
        // 2.3) goes to (20.12, 16.7).
        for (QPointF q : a)
            b << 2 * c - q;
        p.setPen(QPen(kInk, 1, id == 5059 ? Qt::SolidLine : Qt::DashLine));
        p.setBrush(id == 5059 ? QBrush(kGrey) : QBrush(Qt::NoBrush));
        p.drawPolygon(a);
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawPolygon(b);
        p.setBrush(kRed);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 1.5, 1.5);
        return true;
    }
    case 5060:  // angular copy: copies fanned about a pivot
    {
        const QPointF pivot = g(0.05, 0.95);
        p.setPen(QPen(kInk, 1));
        for (int i = 0; i < 3; ++i) {
            // translate and rotate add to the painter's present transform, so each copy starts
            // again from the saved one. Without the restore the turns would pile up, and the pivot
            // below would land elsewhere.
            p.save();
            p.translate(pivot);
            // With y growing downwards a negative angle turns anticlockwise, so the copies fan
            // upwards from the flat grey original, at 30 and 60 degrees.
            p.rotate(-30.0 * i);
            p.setBrush(i == 0 ? kGrey : kBlue);
            p.drawRect(QRectF(g.s(0.4), -g.s(0.09), g.s(0.6), g.s(0.18)));
            p.restore();
        }
        p.setBrush(kRed);
        p.setPen(Qt::NoPen);
        p.drawEllipse(pivot, 1.5, 1.5);
        return true;
    }
    case 5061:  // polar copy: copies on a ring about the centre
        p.setPen(QPen(kInk, 1));
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            p.setBrush(i == 0 ? kGrey : kBlue);
            // The centres lie at 0.72 * 0.45 = 0.324 of the shorter side from the middle; with the
            // radius of 0.13 the ring reaches 0.454 and stays inside the box.
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * rad * 0.72, g.s(0.13), g.s(0.13));
        }
        // A point is drawn as wide as its pen, so the 2.5 pixel pen makes the visible dot.
        p.setPen(QPen(kRed, 2.5));
        p.drawPoint(c);
        return true;
    case 5101:  // rectangular array copy
        p.setPen(QPen(kInk, 1));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                // Only the first cell, at the upper left, has i + j equal to 0 and is painted grey
                // as the original.
                p.setBrush(i + j == 0 ? kGrey : kBlue);
                p.drawRect(QRectF(g(0.02 + i * 0.35, 0.05 + j * 0.52), g(0.27 + i * 0.35, 0.45 + j * 0.52)));
            }
        return true;
    case 5062:  // parallel copy
    {
        QPainterPath s;
        s.moveTo(g(0.0, 0.55));
        s.cubicTo(g(0.3, 0.0), g(0.6, 0.6), g(0.9, 0.05));
        p.setPen(QPen(kGrey, 1.6));
        p.drawPath(s);
        p.setPen(bold);
        // Taking away g(0, 0) removes the box's own origin and leaves a pure shift, (1.9, 6.4)
        // pixels in a 19 by 16 box. g(0.1, 0.4) alone would add the 1.5 pixel margin to the shift.
        p.drawPath(s.translated(g(0.1, 0.4) - g(0, 0)));
        p.setPen(QPen(kGreen, 1.2));
        arrow(p, g(0.45, 0.35), g(0.5, 0.68), 3);
        return true;
    }
    case 5100:  // flip horizontally
    case 5099:  // flip vertically
    {
        // The vertical flip uses the same two triangles with a quarter turn, and its double arrow
        // runs down the side where the other's runs along the top.
        const bool up = id == 5099;
        p.setPen(QPen(kInk, 1));
        p.setBrush(kGrey);
        p.drawPolygon(flag(g, false, up));
        p.setBrush(kBlue);
        p.drawPolygon(flag(g, true, up));
        p.setPen(QPen(kGreen, 1.3));
        if (up)
            twoWay(p, g(0.9, 0.1), g(0.9, 0.9), 3);
        else
            twoWay(p, g(0.1, 0.05), g(0.9, 0.05), 3);
        return true;
    }
    // ---- create surface bar
    case 40133:  // loft through two sections
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        // The skin is painted first, so that both section outlines, drawn with an empty brush,
        // stay visible in full over it.
        p.drawPolygon(QPolygonF({g(0.3, 0.15), g(0.7, 0.15), g(1.0, 0.85), g(0.0, 0.85)}));
        p.setPen(bold);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(g(0.3, 0.05), g(0.7, 0.25)));
        p.drawEllipse(QRectF(g(0.0, 0.72), g(1.0, 0.98)));
        return true;
    case 40136:  // extrusion
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        p.drawPolygon(QPolygonF({g(0.0, 0.95), g(0.0, 0.45), g(0.35, 0.3), g(0.65, 0.3), g(0.65, 0.8), g(0.3, 0.95)}));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({g(0.0, 0.95), g(0.3, 0.95), g(0.65, 0.8), g(0.35, 0.8)}));
        p.setPen(QPen(kGreen, 1.6));
        arrow(p, g(0.85, 0.9), g(0.85, 0.1), 3.5);
        return true;
    case 40278:  // extrude following a curve: a tube along a path
    {
        QPainterPath s;
        s.moveTo(g(0.1, 0.85));
        s.cubicTo(g(0.1, 0.1), g(0.6, 0.7), g(0.85, 0.15));
        p.setPen(QPen(kBlue, g.s(0.32), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(s);
        // A narrower pale stroke along the same path leaves blue on both sides, which reads as a
        // round tube. In a 19 by 16 box the strokes are 5.12 and 1.92 pixels wide.
        p.setPen(QPen(kPale, g.s(0.12), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(s);
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        p.drawEllipse(g(0.1, 0.87), g.s(0.2), g.s(0.09));
        return true;
    }
    case 40279:  // general cylinder
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        p.drawRect(QRectF(g(0.15, 0.15), g(0.85, 0.85)));
        p.drawEllipse(QRectF(g(0.15, 0.72), g(0.85, 0.98)));
        // This patch without an outline hides the box's bottom edge and the upper half of the
        // lower ellipse, whose centre is at 0.85. It stays 0.01 inside the sides to spare their
        // lines, and has to come after both shapes.
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(g(0.16, 0.6), g(0.84, 0.85)));
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        // The blue ellipse is centred on the box's top edge at 0.15 and hides it, so it is painted
        // last.
        p.drawEllipse(QRectF(g(0.15, 0.02), g(0.85, 0.28)));
        return true;
    case 40135:  // revolved surface: a profile turned about its axis
    {
        p.setPen(QPen(kInk, 1, Qt::DashDotLine));
        p.drawLine(g(0.5, 0.0), g(0.5, 1.0));
        p.setPen(bold);
        QPainterPath s;
        s.moveTo(g(0.65, 0.05));
        s.cubicTo(g(0.95, 0.3), g(0.7, 0.6), g(0.9, 0.95));
        p.drawPath(s);
        p.setPen(QPen(kGreen, 1.3));
        QPainterPath arc;
        const QRectF box(g(0.05, 0.4), g(0.95, 0.7));
        arc.arcMoveTo(box, 330);
        // The sweep runs clockwise from 330 degrees, through the bottom and the left, to 60, so
        // the gap in the ring lies at the right.
        arc.arcTo(box, 330, -270);
        p.drawPath(arc);
        head(p, arc.pointAtPercent(0.9), arc.pointAtPercent(1.0), 3);
        return true;
    }
    // ---- view bar
    case 40147: cube(p, g, 1); return true;  // top
    case 40148: cube(p, g, 4); return true;  // bottom
    case 40149: cube(p, g, 0); return true;  // front
    case 40150: cube(p, g, 3); return true;  // back
    case 40151: cube(p, g, 5); return true;  // left
    case 40152: cube(p, g, 2); return true;  // right
    case 40160:                              // south-east
    case 40159:                              // south-west
    case 40158:                              // north-west
    case 40156:                              // north-east
    {
        // The compass corner the eye looks from, an arrow to the model in the middle.
        const double ex = id == 40160 || id == 40156 ? 1.0 : 0.0;
        // y grows downwards, so the two southern corners have ey = 1 and the northern ones 0.
        const double ey = id == 40160 || id == 40159 ? 1.0 : 0.0;
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPale);
        p.drawRect(QRectF(g(0.3, 0.3), g(0.7, 0.7)));
        p.setPen(QPen(kGrey, 1));
        p.drawLine(g(0.5, 0.0), g(0.5, 0.2));
        p.drawLine(g(0.5, 0.8), g(0.5, 1.0));
        p.drawLine(g(0.0, 0.5), g(0.2, 0.5));
        p.drawLine(g(0.8, 0.5), g(1.0, 0.5));
        p.setPen(QPen(kBlue, 1.8));
        // The arrow stops 0.15 short of the centre on each axis. From the south-east, (1, 1), it
        // ends at (0.65, 0.65), just inside the square that stands for the model, whose corner is
        // at 0.7.
        arrow(p, g(ex, ey), g(0.5 + (ex - 0.5) * 0.3, 0.5 + (ey - 0.5) * 0.3), 3.5);
        return true;
    }
    case 40235:  // camera settings
        camera(p, g(0.45, 0.35), g.s(0.35));
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(g(0.4, 0.6), g(0.15, 1.0));
        p.drawLine(g(0.4, 0.6), g(0.65, 1.0));
        p.drawLine(g(0.4, 0.6), g(0.4, 1.0));
        return true;
    // ---- text editing bar
    case 40288: paragraph(p, g, -1); return true;
    case 40289: paragraph(p, g, 0); return true;
    case 40290: paragraph(p, g, 1); return true;
    case 40291: paragraph(p, g, 2); return true;
    case 40292:  // bold: heavy strokes of text
        p.setPen(QPen(kInk, g.s(0.22), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(g(0.1, 0.25), g(0.9, 0.25));
        p.drawLine(g(0.1, 0.7), g(0.7, 0.7));
        return true;
    case 40293:  // italic: slanted strokes
        p.setPen(QPen(kInk, 1.6));
        for (double x : {0.15, 0.45, 0.75})
            p.drawLine(g(x + 0.2, 0.05), g(x - 0.05, 0.95));
        return true;
    case 40294:  // underline: text strokes over a line
        p.setPen(QPen(kInk, 1.4));
        p.drawLine(g(0.1, 0.2), g(0.9, 0.2));
        p.drawLine(g(0.1, 0.5), g(0.7, 0.5));
        p.setPen(QPen(kBlue, 2));
        p.drawLine(g(0.0, 0.9), g(1.0, 0.9));
        return true;
    // The false goes back through picture to render, which then paints the blank tile. A new
    // command's picture needs only a case that returns true.
    default: return false;
    }
}

// Paints the picture of id into r; false when id has no picture of its own.
bool picture(QPainter& p, const QRectF& r, UINT id)
{
    const QPointF c = r.center();
    const double w = r.width(), h = r.height();
    QPen thin(kInk, 1.2);
    QPen bold(kBlue, 1.8);
    // The starting state of every picture. The cases here and in morePicture change only what they
    // need, so their outlines stay unfilled unless they set a brush.
    p.setPen(thin);
    p.setBrush(Qt::NoBrush);
    switch (id) {
    case ID_FILE_NEW: page(p, r.adjusted(w * 0.2, 0, -w * 0.2, 0)); return true;
    case ID_FILE_OPEN:
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(r.adjusted(0, h * 0.3, -w * 0.1, 0));
        p.drawLine(r.topLeft() + QPointF(0, h * 0.3), r.topLeft() + QPointF(w * 0.35, h * 0.3 - 3));
        return true;
    case ID_FILE_SAVE:
        p.setBrush(kBlue);
        p.drawRect(r.adjusted(w * 0.1, 0, -w * 0.1, 0));
        p.setBrush(kPaper);
        p.drawRect(QRectF(r.left() + w * 0.25, r.top() + 1, w * 0.5, h * 0.35));
        return true;
    case 57607:  // print
    case 57609:  // print preview
        p.setBrush(QColor(200, 200, 200));
        // The printer's body goes first and the sheet over it, reaching from the top of the box
        // down into the body.
        p.drawRect(r.adjusted(0, h * 0.35, 0, -h * 0.15));
        page(p, QRectF(r.left() + w * 0.25, r.top(), w * 0.5, h * 0.45));
        if (id == 57609) {
            p.setPen(bold);
            p.drawEllipse(QPointF(r.right() - 4, r.bottom() - 4), 3, 3);
        }
        return true;
    case 57634:  // copy
        page(p, QRectF(r.left() + 1, r.top(), w * 0.5, h * 0.7));
        page(p, QRectF(r.left() + w * 0.4, r.top() + h * 0.3, w * 0.5, h * 0.7));
        return true;
    case 57635:  // cut
        p.setPen(bold);
        p.drawEllipse(QPointF(c.x() - 4, r.bottom() - 3), 2.5, 2.5);
        p.drawEllipse(QPointF(c.x() + 4, r.bottom() - 3), 2.5, 2.5);
        p.drawLine(QPointF(c.x() - 3, r.bottom() - 5), QPointF(c.x() + 3, r.top()));
        p.drawLine(QPointF(c.x() + 3, r.bottom() - 5), QPointF(c.x() - 3, r.top()));
        return true;
    case 57637:  // paste
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(r.adjusted(w * 0.1, h * 0.1, -w * 0.3, 0));
        page(p, QRectF(c.x(), r.top() + h * 0.35, w * 0.45, h * 0.65));
        return true;
    case 57643:  // undo
    case 57644:  // redo
    {
        p.setPen(bold);
        const bool undo = id == 57643;
        QPainterPath arc;
        // Redo mirrors undo about the vertical axis: a start at 160 degrees becomes 20, and the
        // clockwise sweep of 220 becomes an anticlockwise one.
        arc.arcMoveTo(r.adjusted(2, 2, -2, -2), undo ? 160 : 20);
        arc.arcTo(r.adjusted(2, 2, -2, -2), undo ? 160 : 20, undo ? -220 : 220);
        p.drawPath(arc);
        // The head sits at the start of the arc, not at its end, so the arrow points against the
        // direction in which the path is built. Two 4 pixel strokes form it.
        const QPointF tip = arc.pointAtPercent(0);
        p.drawLine(tip, tip + QPointF(undo ? 4 : -4, 0));
        p.drawLine(tip, tip + QPointF(0, 4));
        return true;
    }
    case 5138:  // delete
        p.setPen(QPen(QColor(200, 30, 30), 2.2));
        p.drawLine(r.topLeft() + QPointF(4, 3), r.bottomRight() - QPointF(4, 3));
        p.drawLine(r.topRight() + QPointF(-4, 3), r.bottomLeft() + QPointF(4, -3));
        return true;
    case 5030:  // line
        p.setPen(bold);
        p.drawLine(r.bottomLeft() + QPointF(2, -2), r.topRight() + QPointF(-2, 2));
        return true;
    case 5034:  // orthogonal line
        p.setPen(bold);
        p.drawPolyline(QPolygonF({r.bottomLeft() + QPointF(2, -2), QPointF(r.left() + 2, c.y()),
                                  QPointF(r.right() - 2, c.y()), r.topRight() + QPointF(-2, 2)}));
        return true;
    case 5032:  // rectangle
        p.setPen(bold);
        p.drawRect(r.adjusted(2, 3, -2, -3));
        return true;
    case 5040:  // circle from the centre
    case 5076:  // circle through two points
    case 5077:  // circle through three points
    {
        p.setPen(bold);
        // The radius follows the height alone, so the box must be at least 0.84 of its height in
        // width or the circle sticks out at the sides.
        const double rad = h * 0.42;
        p.drawEllipse(c, rad, rad);
        if (id == 5040) {
            p.drawPoint(c);
            p.setPen(QPen(kInk, 1));
            p.drawLine(c, c + QPointF(rad, 0));
            break;
        }
        // The two points lie opposite each other, at the ends of a diameter, and the three are
        // spaced evenly at 120 degrees. The angles count anticlockwise, so the sine is negated
        // below and 90 is the top.
        const std::vector<double> at = id == 5076 ? std::vector<double>{225, 45} : std::vector<double>{90, 210, 330};
        for (double a : at)
            node(p, c + QPointF(std::cos(a * M_PI / 180), -std::sin(a * M_PI / 180)) * rad, Qt::white);
        break;
    }
    case 5081:  // ellipse
        p.setPen(bold);
        p.drawEllipse(c, w * 0.45, h * 0.3);
        return true;
    case 5078:  // arc from its centre
    case 5079:  // arc through three points
    case 5080:  // arc through two points
    {
        p.setPen(bold);
        // The box reaches far below the icon, since only its upper half is drawn. For a 16 pixel
        // high r starting at 1.5 it runs from 3.5 to 27.1, which puts its centre, and the ends of
        // the arc, at 15.3, still inside the icon.
        const QRectF box = r.adjusted(2, 2, -2, h * 0.6);
        // drawArc counts in sixteenths of a degree, unlike the painter path's arcTo, hence the
        // factor of 16.
        p.drawArc(box, 0, 180 * 16);
        const QPointF mid = box.center(), left(box.left(), mid.y()), right(box.right(), mid.y());
        if (id == 5078) {
            p.setPen(QPen(kInk, 1));
            p.drawLine(mid, right);
            p.drawLine(mid, QPointF(mid.x(), box.top()));
            node(p, mid, kOrange);
            break;
        }
        node(p, left, Qt::white);
        node(p, right, Qt::white);
        if (id == 5079)
            node(p, QPointF(mid.x(), box.top()), Qt::white);
        break;
    }
    case 5038:  // spline
    {
        p.setPen(bold);
        QPainterPath s;
        s.moveTo(r.left() + 2, r.bottom() - 2);
        s.cubicTo(QPointF(r.left() + w * 0.3, r.top()), QPointF(r.left() + w * 0.7, r.bottom()),
                  QPointF(r.right() - 2, r.top() + 2));
        p.drawPath(s);
        return true;
    }
    case 5000:  // text: lines of writing and the text cursor
        p.setPen(QPen(kInk, 1.4));
        p.drawLine(QPointF(r.left() + 1, r.top() + h * 0.3), QPointF(r.left() + w * 0.55, r.top() + h * 0.3));
        p.drawLine(QPointF(r.left() + 1, r.top() + h * 0.6), QPointF(r.left() + w * 0.5, r.top() + h * 0.6));
        p.drawLine(QPointF(r.left() + 1, r.top() + h * 0.9), QPointF(r.left() + w * 0.55, r.top() + h * 0.9));
        p.setPen(QPen(kBlue, 1.6));
        p.drawLine(QPointF(r.right() - w * 0.2, r.top() + 1), QPointF(r.right() - w * 0.2, r.bottom() - 1));
        p.drawLine(QPointF(r.right() - w * 0.32, r.top() + 1), QPointF(r.right() - w * 0.08, r.top() + 1));
        p.drawLine(QPointF(r.right() - w * 0.32, r.bottom() - 1), QPointF(r.right() - w * 0.08, r.bottom() - 1));
        return true;
    case 5043:  // selection window
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(r.adjusted(2, 2, -2, -2));
        p.setPen(thin);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({c, c + QPointF(0, 8), c + QPointF(2.5, 5.5), c + QPointF(6, 6)}));
        return true;
    case 5086:  // zoom out
    case 5087:  // zoom in
        p.setPen(bold);
        p.drawEllipse(QPointF(c.x() - 2, c.y() - 1), h * 0.32, h * 0.32);
        p.drawLine(QPointF(c.x() + 3, c.y() + 4), r.bottomRight() - QPointF(3, 1));
        // The minus runs from 5 pixels left of c to 1 right of it, so it is centred on the lens,
        // which lies 2 pixels left and 1 above. The upright stroke for zooming in is centred the
        // same way.
        p.drawLine(QPointF(c.x() - 5, c.y() - 1), QPointF(c.x() + 1, c.y() - 1));
        if (id == 5087)
            p.drawLine(QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() - 2, c.y() + 2));
        return true;
    case 40196:  // fill
        p.setBrush(kBlue);
        p.drawRect(r.adjusted(4, 4, -4, -4));
        return true;
    default: return morePicture(p, r, id);
    }
    // Reached by the circle and arc cases, which leave the switch with break once they are drawn.
    return true;
}

QPixmap render(UINT id, int w, int h)
{
    QPixmap pm(w, h);
    // A new pixmap's contents are undefined, so it has to be cleared before anything is painted on
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of 1.5 pixels keeps the outer halves of edge strokes on the pixmap. Both w and h
    // must be greater than 3 for the box to have any area; 22 by 19 leaves 19 by 16.
    const QRectF r(1.5, 1.5, w - 3.0, h - 3.0);
    p.setPen(QPen(kInk, 1));
    if (!picture(p, r, id))
        blank(p, r);
    return pm;
}

// The picture of a switch that is off: its own pixels in pale grey, so that an off
// switch does not look like one that is on.
QPixmap faded(const QPixmap& on)
{
    // This format keeps the colour apart from the alpha in 8 bits a channel, so each pixel can be
    // given any grey and keep its own transparency.
    QImage img = on.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Maps brightness 0..255 to 120..240, so black becomes a middle grey and white a light
            // one. The red (200, 30, 30) has a qGray of 88 and comes out as 161.
            const int grey = 120 + qGray(c.rgb()) * 120 / 255;
            // The alpha is kept, so the background stays transparent and the smoothed edges stay
            // smooth.
            img.setPixelColor(x, y, QColor(grey, grey, grey, c.alpha()));
        }
    return QPixmap::fromImage(img);
}

// The switches shown by a button of their own that stays pressed while they are on.
bool isSwitch(UINT id)
{
    // An id listed here gets two pixmaps in commandIcon, one for each state. Its button must be
    // checkable for the On picture to appear.
    return id == 5027;  // snapping
}

}  // namespace

QIcon commandIcon(UINT id, int w, int h)
{
    // The cache lives as long as the program, and nothing is ever removed from it; the pictures
    // depend only on id and size, so they do not go stale. It has no lock, so the calls must all
    // come from one thread.
    static std::map<std::pair<UINT, int>, QIcon> cache;
    // Packs the size into one number, 22019 for 22 by 19. Sizes stay distinct as long as h is
    // below 1000.
    const auto key = std::make_pair(id, w * 1000 + h);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QPixmap picture = render(id, w, h);
        QIcon icon;
        if (isSwitch(id)) {
            // QIcon chooses between the two by the button's checked state: full colours when it is
            // on, the grey copy when it is off.
            icon.addPixmap(picture, QIcon::Normal, QIcon::On);
            icon.addPixmap(faded(picture), QIcon::Normal, QIcon::Off);
        } else {
            icon = QIcon(picture);
        }
        it = cache.emplace(key, icon).first;
    }
    return it->second;
}

// Finds the answer by painting the picture on a scratch pixmap and throwing it away, so it cannot
// disagree with what render would draw and there is no second list of ids to maintain. Each call
// costs a full drawing, as nothing is cached here.
bool hasCommandPicture(UINT id)
{
    QPixmap pm(22, 19);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The same box that render makes for a 22 by 19 icon. The size does not affect the result,
    // which depends on id alone.
    return picture(p, QRectF(1.5, 1.5, 19, 16), id);
}
