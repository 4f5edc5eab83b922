// Command icons painted with QPainter on a transparent pixmap: document and edit
// symbols, the drawing tools' own shapes, and for everything else a tile with the
// first letters of the command's tool tip. Drawn once per id and size, then cached.
#include "app/Icons.h"

#include "app/Commands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cctype>
#include <map>
#include <string>
#include <utility>

namespace {

const QColor kInk(30, 40, 60);
const QColor kBlue(40, 90, 200);
const QColor kPaper(250, 250, 245);

// The letters shown on a tile: the initials of the tool tip's words, at most three.
QString initials(UINT id)
{
    const CommandText* t = commandText(id);
    const std::string tip = t ? t->tip : "";
    std::string out;
    bool start = true;
    for (char c : tip) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (start && out.size() < 3)
                out += char(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        } else {
            start = true;
        }
    }
    return out.empty() ? QStringLiteral("?") : QString::fromStdString(out);
}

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

void tile(QPainter& p, const QRectF& r, UINT id)
{
    p.setBrush(QColor(225, 232, 245));
    p.drawRoundedRect(r, 3, 3);
    QFont f = p.font();
    f.setPixelSize(int(r.height() * 0.55));
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(r, Qt::AlignCenter, initials(id));
}

// Paints the picture of id into r; false when id has no picture of its own.
bool picture(QPainter& p, const QRectF& r, UINT id)
{
    const QPointF c = r.center();
    const double w = r.width(), h = r.height();
    QPen thin(kInk, 1.2);
    QPen bold(kBlue, 1.8);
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
        arc.arcMoveTo(r.adjusted(2, 2, -2, -2), undo ? 160 : 20);
        arc.arcTo(r.adjusted(2, 2, -2, -2), undo ? 160 : 20, undo ? -220 : 220);
        p.drawPath(arc);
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
    case 5076:
    case 5077:
        p.setPen(bold);
        p.drawEllipse(c, h * 0.42, h * 0.42);
        if (id == 5040)
            p.drawPoint(c);
        return true;
    case 5081:  // ellipse
        p.setPen(bold);
        p.drawEllipse(c, w * 0.45, h * 0.3);
        return true;
    case 5078:
    case 5079:
    case 5080:  // arcs
        p.setPen(bold);
        p.drawArc(r.adjusted(2, 2, -2, h * 0.6), 0, 180 * 16);
        return true;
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
    case 5000:  // text
    {
        QFont f = p.font();
        f.setPixelSize(int(h * 0.9));
        f.setBold(true);
        f.setFamily("serif");
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(r, Qt::AlignCenter, "A");
        return true;
    }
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
        p.drawLine(QPointF(c.x() - 5, c.y() - 1), QPointF(c.x() + 1, c.y() - 1));
        if (id == 5087)
            p.drawLine(QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() - 2, c.y() + 2));
        return true;
    case 40196:  // fill
        p.setBrush(kBlue);
        p.drawRect(r.adjusted(4, 4, -4, -4));
        return true;
    default: return false;
    }
}

QPixmap render(UINT id, int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, w - 3.0, h - 3.0);
    p.setPen(QPen(kInk, 1));
    if (!picture(p, r, id))
        tile(p, r, id);
    return pm;
}

}  // namespace

QIcon commandIcon(UINT id, int w, int h)
{
    static std::map<std::pair<UINT, int>, QIcon> cache;
    const auto key = std::make_pair(id, w * 1000 + h);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, QIcon(render(id, w, h))).first;
    return it->second;
}
