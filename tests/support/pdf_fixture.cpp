/*
 * Draws the described pages with Qt into a PDF in memory, then walks the page contents with qpdf
 * and rewrites the fonts' ToUnicode maps from the characters drawn. The two halves meet in one
 * list: painting appends characters in drawing order and the collector consumes them one text
 * operation at a time, so order and count must agree exactly. Disagreements are thrown as
 * exceptions, which the public function turns into a failed Status before anything is written to
 * the path.
 */
#include "tests/support/pdf_fixture.h"

#include "pdf/pdf_text.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <stdexcept>

namespace landuo::test {

namespace {

const QString kCjkSans = QStringLiteral("Noto Sans CJK SC");

QFont fontOf(const TextRun& run)
{
    QFont font(run.family.isEmpty() ? kCjkSans : run.family);
    font.setPointSizeF(run.size);
    font.setBold(run.bold);
    font.setKerning(false);
    return font;
}

QPageLayout layoutOf(const FixturePage& page)
{
    // ExactMatch keeps Qt from swapping the given size for a nearby standard one. Portrait leaves
    // width and height as given, even for a page wider than it is tall.
    return QPageLayout(
        QPageSize(QSizeF(page.widthPt, page.heightPt), QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// One character at a time, so that every character stands exactly where the
// description puts it, letter spacing included, and so that every character
// drawn is one text operation in the page content (see fixToUnicode). The
// baseline lies kEmTop x size below the given top, as in the fonts of real
// invoices.
void drawRun(QPainter& painter, const TextRun& run, std::vector<char32_t>& drawn)
{
    const QFont font = fontOf(run);
    painter.setFont(font);
    // Measured for the PDF writer, so the advances come out in the page's own units, which are
    // points.
    const QFontMetricsF metrics(font, painter.device());
    const double baseline = run.y + pdf::kEmTop * run.size;
    double x = run.x;
    // Whole code points are taken, so a character that needs two QChars is still drawn by one call
    // and recorded once.
    for (uint code : run.text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        const double advance = metrics.horizontalAdvance(one);
        if (run.rotation == 0) {
            painter.drawText(QPointF(x, baseline), one);
        } else {
            // About the middle of the character's em box.
            const QPointF centre(x + advance / 2, run.y + run.size / 2);
            // The origin moves to the character's centre and turns there, and the drawing point is
            // given relative to it, so the character turns in place while x still advances along
            // the unrotated line.
            painter.save();
            painter.translate(centre);
            painter.rotate(run.rotation);
            painter.drawText(QPointF(x, baseline) - centre, one);
            painter.restore();
        }
        // Exactly one entry per drawText call; the collector relies on this to pair glyph codes
        // with characters.
        drawn.push_back(code);
        // With an advance of 9 and a letter spacing of 4, the next character starts 13 points
        // further right.
        x += advance + run.letterSpacing;
    }
}

// Paints the pages; `drawn` gets every character in drawing order.
QByteArray paint(const std::vector<FixturePage>& pages, std::vector<char32_t>& drawn)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);  // one unit is one point
    writer.setCreator(QStringLiteral("landuo test fixtures"));
    // The layout must be set before the page it applies to is begun: here before begin(), for
    // later pages before newPage(). The caller has already ruled out an empty list, so front() is
    // valid.
    writer.setPageLayout(layoutOf(pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("cannot paint on the PDF writer");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const FixturePage& page = pages[i];
        if (i > 0) {
            writer.setPageLayout(layoutOf(page));
            writer.newPage();
        }
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF& box : page.boxes)
            painter.drawRect(box);
        for (const FixtureImage& image : page.images)
            painter.drawImage(image.box, image.image);
        // With fillsAsOneShape the rectangles gather in this path and are filled by one call after
        // the loop; otherwise it stays empty. The path's default odd-even rule would leave
        // overlapping areas unfilled.
        QPainterPath shape;
        for (const QRectF& fill : page.fills) {
            if (page.fillsAsOneShape)
                shape.addRect(fill);
            else
                painter.fillRect(fill, Qt::black);
        }
        painter.fillPath(shape, Qt::black);
        for (const TextRun& run : page.runs)
            drawRun(painter, run, drawn);
    }
    // The PDF is completed by end(), so the buffer may be read only after it.
    painter.end();
    return buffer.data();
}

// Pairs the glyph codes of the text operations with the characters drawn.
class GlyphCollector : public QPDFObjectHandle::ParserCallbacks {
public:
    // The position in the drawn list and the maps belong to the caller and run on from page to
    // page, while the current font and operands start anew with each collector.
    GlyphCollector(QPDFObjectHandle fonts, const std::vector<char32_t>& drawn, std::size_t& next,
                   std::map<QPDFObjGen, std::map<std::string, char32_t>>& maps)
        : fonts_(fonts), drawn_(drawn), next_(next), maps_(maps)
    {
    }

    void handleObject(QPDFObjectHandle object) override
    {
        // In page content the operands come before their operator, so they are held until it
        // arrives and dropped once it is handled.
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        // Tf names a font by its key in the page's resources; the font found is kept for the Tj
        // operations that follow.
        if (op == "Tf" && !operands_.empty() && operands_.front().isName())
            font_ = fonts_.isDictionary() ? fonts_.getKey(operands_.front().getName()) : QPDFObjectHandle();
        else if (op == "Tj" && operands_.size() == 1 && operands_.front().isString())
            take(operands_.front().getStringValue());
        else if (op == "TJ" || op == "'" || op == "\"")
            throw std::runtime_error("unexpected text operator " + op + " in the page content");
        operands_.clear();
    }

    void handleEOF() override { }

private:
    void take(const std::string& code)
    {
        if (next_ >= drawn_.size())
            throw std::runtime_error("more text operations than characters drawn");
        // The maps are keyed by object id, so the font has to be an indirect object.
        if (!font_.isIndirect())
            throw std::runtime_error("text drawn without a font");
        const char32_t unicode = drawn_[next_++];
        auto& map = maps_[font_.getObjGen()];
        // An existing entry is kept: the same code with the same character is a plain repeat, but
        // with another character it throws, since one code can read back as only one of them.
        auto [it, added] = map.emplace(code, unicode);
        if (!added && it->second != unicode)
            throw std::runtime_error(
                QStringLiteral("U+%1 and U+%2 are the same glyph of one font; "
                               "draw them in different fonts (bold, family)")
                    .arg(QString::number(it->second, 16).toUpper(), QString::number(unicode, 16).toUpper())
                    .toStdString());
    }

    QPDFObjectHandle fonts_;
    const std::vector<char32_t>& drawn_;
    std::size_t& next_;
    std::map<QPDFObjGen, std::map<std::string, char32_t>>& maps_;
    std::vector<QPDFObjectHandle> operands_;
    QPDFObjectHandle font_;
};

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep values from 0x80 up from giving negative indexes. The byte 0x5B becomes
    // "5" and then "B".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// ToUnicode values are big-endian UTF-16: U+5B50 gives 5B50, and U+1F600 gives the surrogate pair
// D83DDE00.
std::string utf16Hex(char32_t code)
{
    const QString s = QString::fromUcs4(&code, 1);
    std::string bytes;
    for (QChar c : s) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xFF);
    }
    return hex(bytes);
}

std::string toUnicodeCMap(const std::map<std::string, char32_t>& map)
{
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = map.begin();
    while (it != map.end()) {
        // A bfchar block may hold at most 100 entries, so 250 codes become blocks of 100, 100 and
        // 50. The count stands before the entries, which is why they are gathered first.
        std::size_t chunk = 0;
        std::string entries;
        for (; it != map.end() && chunk < 100; ++it, ++chunk)
            entries += "<" + hex(it->first) + "> <" + utf16Hex(it->second) + ">\n";
        cmap += std::to_string(chunk) + " beginbfchar\n" + entries + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// Qt writes each font's ToUnicode map by looking the glyphs up in the font's
// character map from U+0000 upwards, so a glyph that serves two characters
// reads back as the lower one: 子 (U+5B50) as the Kangxi radical ⼦ (U+2F26),
// 一 as ⼀, 方 as ⽅. The maps are rewritten here from what was drawn.
QByteArray fixToUnicode(const QByteArray& pdfBytes, const std::vector<char32_t>& drawn)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // qpdf reads from this memory without copying it, so pdfBytes has to outlive the QPDF object.
    pdf.processMemoryFile("fixture", pdfBytes.constData(), static_cast<size_t>(pdfBytes.size()));
    std::map<QPDFObjGen, std::map<std::string, char32_t>> maps;
    std::size_t next = 0;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
        GlyphCollector collector(fonts, drawn, next, maps);
        page.parseContents(&collector);
    }
    // A surplus of text operations throws inside the collector; a shortfall can show only after
    // the last page.
    if (next != drawn.size())
        throw std::runtime_error("fewer text operations than characters drawn");
    // Maps are replaced after all pages are read, because a font shared between pages gathers
    // codes from each of them.
    for (const auto& [font, map] : maps)
        pdf.getObjectByObjGen(font).replaceKey("/ToUnicode",
                                               QPDFObjectHandle::newStream(&pdf, toUnicodeCMap(map)));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // Copies the bytes, as qpdf's buffer goes away on return.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<int>(buffer->getSize()));
}

}  // namespace

Status writeFixturePdf(const QString& path, const std::vector<FixturePage>& pages)
{
    auto fail = [&](const QString& why) {
        return Status::failure(QStringLiteral("fixture %1: %2").arg(path, why));
    };
    if (pages.empty())
        return fail(QStringLiteral("no pages"));
    // Drawing text needs Qt's GUI application; with a plain QCoreApplication, or none, the cast
    // gives null.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(QStringLiteral("needs a QGuiApplication"));
    QByteArray bytes;
    try {
        std::vector<char32_t> drawn;
        // The list is passed by reference and paint() finishes before fixToUnicode() starts, so
        // the latter sees it filled.
        bytes = fixToUnicode(paint(pages, drawn), drawn);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    QSaveFile file(path);
    // QSaveFile replaces the target only at commit(), so a failed write leaves an earlier file at
    // this path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(file.errorString());
    return Status::success();
}

}  // namespace landuo::test
