/*
 * Writes small PDFs and images to disk and reads back what the code under test made of them.
 * Markers painted one per page by writeMarkedPdf come back through pageMarkers, so a test can
 * follow pages through merges, deletions and insertions by comparing string lists. firstPageImage
 * goes through qpdf instead and reports how an image is stored in the PDF. The writers use ASSERT,
 * which on failure leaves only the helper, so the calling test still runs on.
 */
#include "tests/pdf_editor/editor_fixtures.h"

#include "pdf/pdf_text.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace landuo::test {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeMarkedPdf(const QString& path, const QStringList& markers)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one PDF point, so the marker below starts 60 points
    // from the left with its baseline 100 points from the top.
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(28);
    painter.setFont(font);
    for (int i = 0; i < markers.size(); ++i) {
        // The writer opens with a page already begun, so a break is needed only before the second
        // marker and later ones. An empty list still gives one blank page.
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(60, 100), markers.at(i));
    }
    ASSERT_TRUE(painter.end()) << path.toStdString();
}

QStringList pageMarkers(const QString& path)
{
    QStringList markers;
    const Result<int> count = pdf::pageCount(path);
    EXPECT_TRUE(count.ok()) << count.error().toStdString();
    // The loop tests count.ok() as well because the EXPECT above does not stop the function, and a
    // failed result has no count to loop to.
    for (int i = 0; count.ok() && i < count.value(); ++i) {
        const auto lines = pdf::pageTextLines(path, i);
        EXPECT_TRUE(lines.ok()) << lines.error().toStdString();
        QStringList texts;
        if (lines.ok())
            for (const auto& line : lines.value())
                texts << line.text;
        markers << texts.join(QLatin1Char(' '));
    }
    return markers;
}

void writeImage(const QString& path, QSize size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(30, 120, 200, 128) : QColor(250, 250, 245));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(200, 30, 30));
    painter.end();
    ASSERT_TRUE(image.save(path, nullptr, 90)) << path.toStdString();
}

PageImage firstPageImage(const QString& pdfPath)
{
    PageImage result;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(pdfPath).constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty())
        return result;
    QPDFPageObjectHelper page = pages.front();
    // MediaBox may sit on a parent node of the page tree; getAttribute also finds such an
    // inherited value.
    const QPDFObjectHandle::Rectangle box = page.getAttribute("/MediaBox", false).getArrayAsRectangle();
    result.pagePoints = QSizeF(box.urx - box.llx, box.ury - box.lly);
    for (auto& [name, image] : page.getImages()) {
        QPDFObjectHandle dict = image.getDict();
        result.pixels =
            QSize(dict.getKey("/Width").getIntValueAsInt(), dict.getKey("/Height").getIntValueAsInt());
        QPDFObjectHandle filter = dict.getKey("/Filter");
        // /Filter is either one name or an array of names for chained filters; of an array the
        // first entry is reported.
        if (filter.isArray() && filter.getArrayNItems() > 0)
            filter = filter.getArrayItem(0);
        result.filter = QString::fromStdString(filter.isName() ? filter.getName() : std::string());
        QPDFObjectHandle space = dict.getKey("/ColorSpace");
        if (space.isName())
            result.colorSpace = QString::fromStdString(space.getName());
        else if (space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName())
            result.colorSpace = QString::fromStdString(space.getArrayItem(0).getName());
        // One image is enough: the loop ends after the first entry of the map.
        break;
    }
    return result;
}

}  // namespace landuo::test
