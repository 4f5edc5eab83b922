// A printed page as the tests look at it: a PDF on A4 portrait with the margins of a
// typical printer, rendered to an image by poppler's pdftoppm (tests that need it skip
// without it). Shared by the suites that print through the view and the program.
#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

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

}  // namespace zar::testsupport
