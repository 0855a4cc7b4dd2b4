#pragma once
// Small real files for the editor tests: PDFs whose pages carry a readable
// marker ("A1", "A2" ...), images of a given size, and a look at the image a
// one-page PDF holds.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace landuo::test {

// Plain bytes into a file (replacing it), and back.
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// A PDF of A4 pages; page i shows markers[i] in large Latin letters.
void writeMarkedPdf(const QString& path, const QStringList& markers);

// The marker of every page, read back with the PDF layer ("" for a page without text).
QStringList pageMarkers(const QString& path);

// A PNG or JPG (by the suffix) of the given size; with alpha when `alpha`.
void writeImage(const QString& path, QSize size, bool alpha = false);

// What the first page of a PDF holds as its one image.
struct PageImage {
    QSize pixels;        // /Width × /Height of the image
    QSizeF pagePoints;   // media box size
    QString filter;      // e.g. "/DCTDecode"
    QString colorSpace;  // e.g. "/DeviceRGB"
};
PageImage firstPageImage(const QString& pdfPath);

}  // namespace landuo::test
