// A PDF page as the printer wrote it, read from the file's own operators: the content
// streams (inflated where compressed), the paths with the pen they are stroked with,
// and the text objects with their font size, everything in PDF points (1/72 inch)
// through the transformations in force. Shared by the suites that measure printed pages.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zar::testsupport {

constexpr double kMmPerPt = 25.4 / 72.0;

// The page content of a PDF file: each content stream, inflated when it is compressed
// (zlib, as the Flate filter is).
inline QByteArray pdfContent(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    QByteArray out;
    for (qsizetype at = 0; (at = pdf.indexOf("stream", at)) >= 0;) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype start = at + 6;
        while (start < pdf.size() && (pdf[start] == '\r' || pdf[start] == '\n'))
            ++start;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray dict = pdf.mid(std::max<qsizetype>(0, pdf.lastIndexOf("<<", at)), at);
        QByteArray data = pdf.mid(start, end - start);
        if (dict.contains("FlateDecode")) {
            // qUncompress wants the inflated size first (an upper bound serves).
            const quint32 room = quint32(data.size()) * 40 + 1024;
            QByteArray sized(4, 0);
            sized[0] = char(room >> 24), sized[1] = char(room >> 16), sized[2] = char(room >> 8), sized[3] = char(room);
            data = qUncompress(sized + data);
        }
        out += data + "\n";
        at = end + 9;
    }
    return out;
}

// One painted path of a page (stroked or filled, not a clip): the points its
// operators reach (m, l, re and the ends of c), and the pen in force when it was
// painted (its width and dash lengths in points).
struct PdfPath {
    std::vector<QPointF> points;
    double width = 0;
    std::vector<double> dashes;
};

// One text object (BT … ET): its font's size in points on the page.
struct PdfText {
    double size = 0;
};

struct PdfPage {
    std::vector<PdfPath> paths;
    std::vector<PdfText> texts;
};

// The paths and texts of content. A path's width and dashes are scaled by the
// transformation in force (its x scale; the pages are drawn unturned).
inline PdfPage pdfPage(const QByteArray& content)
{
    PdfPage page;
    struct State {
        QTransform ctm;
        double width = 1;
        std::vector<double> dashes;
    };
    std::vector<double> operands, array;
    std::vector<State> stack;
    State s;
    std::vector<PdfPath> open;  // the subpaths of the path being built
    QTransform tm;
    double fontSize = 0;
    bool inArray = false;
    const auto scaleOf = [](const QTransform& t) { return std::hypot(t.m11(), t.m12()); };
    QByteArray text = content;
    text.replace('[', " [ ").replace(']', " ] ");
    for (const QByteArray& word : text.simplified().split(' ')) {
        bool number = false;
        const double v = word.toDouble(&number);
        if (number) {
            (inArray ? array : operands).push_back(v);
            continue;
        }
        if (word == "[") {
            inArray = true;
            array.clear();
            continue;
        }
        if (word == "]") {
            inArray = false;
            continue;
        }
        const auto take = [&](size_t n) { return operands.size() >= n ? operands.data() + operands.size() - n : nullptr; };
        if (word == "q") {
            stack.push_back(s);
        } else if (word == "Q" && !stack.empty()) {
            s = stack.back();
            stack.pop_back();
        } else if (word == "cm") {
            if (const double* a = take(6))
                s.ctm = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]) * s.ctm;
        } else if (word == "w") {
            if (const double* a = take(1))
                s.width = a[0];
        } else if (word == "d") {
            s.dashes = array;
        } else if (word == "m") {
            if (const double* a = take(2))
                open.push_back({{s.ctm.map(QPointF(a[0], a[1]))}, 0, {}});
        } else if ((word == "l" || word == "c") && !open.empty()) {
            if (const double* a = take(2))
                open.back().points.push_back(s.ctm.map(QPointF(a[0], a[1])));
        } else if (word == "re") {
            if (const double* a = take(4)) {
                const QPointF o(a[0], a[1]);
                open.push_back({{s.ctm.map(o), s.ctm.map(o + QPointF(a[2], 0)), s.ctm.map(o + QPointF(a[2], a[3])),
                                 s.ctm.map(o + QPointF(0, a[3])), s.ctm.map(o)},
                                0,
                                {}});
            }
        } else if (word == "S" || word == "s" || word == "f" || word == "f*" || word == "B" || word == "B*" ||
                   word == "b" || word == "b*" || word == "n" || word == "W" || word == "W*") {
            // A clip (W, W* then n) is no painted path.
            if (word == "n")
                open.clear();
            else if (word != "W" && word != "W*") {
                for (PdfPath& p : open) {
                    p.width = s.width * scaleOf(s.ctm);
                    for (double d : s.dashes)
                        p.dashes.push_back(d * scaleOf(s.ctm));
                    page.paths.push_back(std::move(p));
                }
                open.clear();
            }
        } else if (word == "BT") {
            tm = QTransform();
            fontSize = 0;
        } else if (word == "Tf") {
            if (const double* a = take(1))
                fontSize = a[0];
        } else if (word == "Tm") {
            if (const double* a = take(6))
                tm = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (word == "ET") {
            page.texts.push_back({std::abs(fontSize) * scaleOf(tm * s.ctm)});
        }
        operands.clear();
    }
    return page;
}

// The pieces of a curve written a segment a path, joined where one ends on the start
// of the next (the clip of the page, written again between them, left out).
inline std::vector<std::vector<QPointF>> joinedPaths(const std::vector<PdfPath>& paths)
{
    std::vector<std::vector<QPointF>> out;
    const auto meets = [](const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-6; };
    for (const PdfPath& p : paths) {
        if (p.points.empty())
            continue;
        if (!out.empty() && meets(out.back().back(), p.points.front()))
            out.back().insert(out.back().end(), p.points.begin() + 1, p.points.end());
        else
            out.push_back(p.points);
    }
    return out;
}

// The circle nearest to points (the least squares of the circle's equation), and how
// far the farthest of them lies off it.
struct FittedCircle {
    QPointF centre;
    double radius = 0;
    double worst = 0;
};
inline FittedCircle fitCircle(const std::vector<QPointF>& pts)
{
    FittedCircle c;
    if (pts.size() < 3)
        return c;
    // x² + y² + D x + E y + F = 0 about the points' mean, solved by the normal equations.
    double mx = 0, my = 0;
    for (const QPointF& p : pts)
        mx += p.x(), my += p.y();
    mx /= double(pts.size());
    my /= double(pts.size());
    double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (const QPointF& p : pts) {
        const double u = p.x() - mx, v = p.y() - my;
        suu += u * u, svv += v * v, suv += u * v;
        suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
    }
    const double det = suu * svv - suv * suv;
    if (std::abs(det) < 1e-12)
        return c;
    const double bu = (suuu + suvv) / 2, bv = (svvv + svuu) / 2;
    const double uc = (bu * svv - bv * suv) / det, vc = (bv * suu - bu * suv) / det;
    c.centre = QPointF(mx + uc, my + vc);
    c.radius = std::sqrt(uc * uc + vc * vc + (suu + svv) / double(pts.size()));
    for (const QPointF& p : pts)
        c.worst = std::max(c.worst, std::abs(std::hypot(p.x() - c.centre.x(), p.y() - c.centre.y()) - c.radius));
    return c;
}

// The points of each path of content, as pdfPage reads them.
inline std::vector<std::vector<QPointF>> pdfPaths(const QByteArray& content)
{
    std::vector<std::vector<QPointF>> out;
    for (PdfPath& p : pdfPage(content).paths)
        out.push_back(std::move(p.points));
    return out;
}

}  // namespace zar::testsupport
