// A printed page as the tests look at it: a PDF on A4 portrait with the margins of a
// typical printer, rendered to an image by poppler's pdftoppm (tests that need it skip
// without it), and the sizes of the pictures it holds. Shared by the suites that print
// through the view and the program.
#pragma once

#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace zar::testsupport {

inline bool canRenderPdf()
{
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

// The printer writes the PDF file pdf: A4 portrait, 15 mm margins left and right and
// 20 mm at the top and the bottom.
inline void setUpA4Pdf(QPrinter& printer, const QString& pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 20, 15, 20), QPageLayout::Millimeter);
}

// The first page of pdf at dpi, written beside it as png (a path without ".png");
// null when pdftoppm fails.
inline QImage renderPdfPage(const QString& pdf, const QString& png, int dpi)
{
    if (QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, png}) != 0)
        return QImage();
    const QImage page(png + ".png");
    return page.isNull() ? page : page.convertToFormat(QImage::Format_RGB32);
}

// The sizes in pixels of the pictures a PDF file holds, in the order it writes them.
inline std::vector<QSize> pdfImageSizes(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(f.readAll());
    std::vector<QSize> out;
    static const QRegularExpression image("<<[^>]*/Subtype\\s*/Image[^>]*>>");
    static const QRegularExpression width("/Width\\s+(\\d+)"), height("/Height\\s+(\\d+)");
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const QString dict = it.next().captured(0);
        const auto w = width.match(dict), h = height.match(dict);
        if (w.hasMatch() && h.hasMatch())
            out.emplace_back(w.captured(1).toInt(), h.captured(1).toInt());
    }
    return out;
}

// What view prints to an A4 PDF at 150 dpi (path base + ".pdf"), rendered at dpi beside
// it; printable receives the printable area on the rendered page. Null when the print or
// the rendering fails (each a test failure).
template <class View>
QImage printViewPage(View& view, const QString& base, int dpi, QRect& printable)
{
    const QString pdf = base + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(150);
    setUpA4Pdf(printer, pdf);
    printable = printer.pageLayout().paintRectPixels(dpi);
    EXPECT_TRUE(view.printTo(printer));
    const QImage page = renderPdfPage(pdf, base, dpi);
    EXPECT_FALSE(page.isNull()) << "pdftoppm failed";
    return page;
}

}  // namespace zar::testsupport
