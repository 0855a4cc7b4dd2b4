/*
 * Replays the objects of an OFD page on a QPainter and builds PDF files and images from that. A
 * Painter fixes the transform from page millimetres to the target rectangle, then each text, path
 * or image object sets its own transform on top of it, and the stamps come last. A seal that is
 * itself an OFD goes through a second Painter on the same QPainter. writePdf() also collects the
 * fonts and characters drawn on its pages, because the text layer can only be mended once the PDF
 * is complete.
 */
#include "ofd/ofd_render.h"

#include "core/atomic_file.h"
#include "pdf/text_layer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>

#include <cmath>
#include <stdexcept>

namespace landuo::ofd {
namespace {

// Text is drawn in hundredths of a millimetre, so that the whole-pixel font
// sizes Qt takes are fine enough.
constexpr double kTextUnits = 100;

// The cast gives null both when no application object exists and when it is a plain
// QCoreApplication, so console programs are turned away too.
bool haveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

Status noGui()
{
    return Status::failure(QStringLiteral("绘制OFD页面需要图形界面环境（QGuiApplication），本程序未提供"));
}

// A family Debian ships for a font the invoice names but does not embed.
QString fallbackFamily(const QString& name)
{
    // The first match wins and an empty name falls through to the serif CJK family. For example
    // "SimHei" contains "hei" and becomes Noto Sans CJK SC, while "SimSun" matches nothing and
    // becomes Noto Serif CJK SC.
    const QString n = name.toLower();
    if (n.contains(QStringLiteral("courier")) || n.contains(QStringLiteral("mono")))
        return QStringLiteral("Liberation Mono");
    if (n.contains(QStringLiteral("times")))
        return QStringLiteral("Liberation Serif");
    if (n.contains(QStringLiteral("arial")) || n.contains(QStringLiteral("helvetica")))
        return QStringLiteral("Liberation Sans");
    if (name.contains(QStringLiteral("黑")) || n.contains(QStringLiteral("hei")))
        return QStringLiteral("Noto Sans CJK SC");
    return QStringLiteral("Noto Serif CJK SC");
}

// What a drawing put into text: the fonts and the characters, for mending
// the text layer of the PDF it went into.
struct DrawnText {
    QList<QFont> fonts;
    QString text;
};

class Painter {
public:
    Painter(Document& doc, QPainter& p, int depth, DrawnText* drawn = nullptr)
        : doc_(doc), p_(p), depth_(depth), drawn_(drawn)
    {
    }

    Status draw(int index, const QRectF& target)
    {
        auto page = doc_.page(index);
        if (!page)
            return Status::failure(page.error());
        const QRectF box = page->box;
        if (box.width() <= 0 || box.height() <= 0)
            return Status::failure(QStringLiteral("%1的页面大小无效").arg(doc_.what()));
        // Factors apply from left to right: the box origin moves to zero, the box is scaled to the
        // target, moved there, and then put through the transform the caller had set. That last
        // factor is needed because the drawing methods replace the painter's transform instead of
        // adding to it. With a box 210 wide at x 0 and a target 2100 wide at x 0, x = 21 lands at
        // 210.
        base_ = QTransform::fromTranslate(-box.x(), -box.y()) *
                QTransform::fromScale(target.width() / box.width(), target.height() / box.height()) *
                QTransform::fromTranslate(target.x(), target.y()) * p_.transform();
        // Pen, brush, font and transform all change below. Restoring them lets the next page, or
        // the page around a seal, start from the caller's state.
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        for (const PageObject& o : page->objects) {
            if (const auto* t = std::get_if<TextObject>(&o))
                drawText(*t);
            else if (const auto* path = std::get_if<PathObject>(&o))
                drawPath(*path);
            else if (const auto* i = std::get_if<ImageObject>(&o))
                drawImage(*i);
        }
        // Drawn after the page's objects so that the seals lie on top of them.
        drawStamps(page->id);
        p_.restore();
        return Status::success();
    }

private:
    QTransform objectTransform(const QTransform& ctm, const QRectF& boundary) const
    {
        // The object's own matrix comes first, then the offset of its boundary, then the page
        // transform. In another order the matrix would scale or turn the offset as well.
        return ctm * QTransform::fromTranslate(boundary.x(), boundary.y()) * base_;
    }

    QString familyOf(const QString& fontId)
    {
        // The fallback is cached like an embedded family, so a font that fails to load is tried
        // once per Painter. The table belongs to the Painter because the ids are looked up in its
        // own document; a seal has another.
        const auto cached = families_.constFind(fontId);
        if (cached != families_.constEnd())
            return cached.value();
        QString family;
        const Font* f = doc_.font(fontId);
        if (f && !f->file.isEmpty()) {
            if (auto bytes = doc_.readPart(f->file)) {
                // Qt returns -1 for data it cannot load. The family list then stays empty and the
                // fallback below takes over, as it does for an unreadable part.
                const int id = QFontDatabase::addApplicationFontFromData(bytes.value());
                const QStringList families =
                    id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
                if (!families.isEmpty())
                    family = families.first();
            }
        }
        // Name and family are searched together, so a hint in either one is enough. An unknown
        // font id gives an empty string.
        if (family.isEmpty())
            family = fallbackFamily(f ? f->name + QLatin1Char(' ') + f->family : QString());
        families_.insert(fontId, family);
        return family;
    }

    void drawText(const TextObject& t)
    {
        QFont font(familyOf(t.font));
        // A size of 3.5 becomes 350 pixels, which the 1/100 scale below brings back to 3.5. The
        // lower bound of 1 matters because Qt rejects a pixel size of zero or less.
        font.setPixelSize(std::max(1, int(std::lround(t.size * kTextUnits))));
        font.setBold(t.bold);
        font.setItalic(t.italic);
        p_.setFont(font);
        p_.setPen(t.fill);
        if (drawn_) {
            // Recorded after size, bold and italic are set, so that writePdf() can look up the
            // very font that was drawn. Equal fonts are kept once.
            if (!drawn_->fonts.contains(font))
                drawn_->fonts << font;
            drawn_->text += t.text() + QLatin1Char('\n');
        }
        p_.setTransform(QTransform::fromScale(1 / kTextUnits, 1 / kTextUnits) *
                        objectTransform(t.ctm, t.boundary));
        // Each glyph is placed at its own coordinates, so the spacing comes from the file and not
        // from the metrics of a substitute font.
        for (const Glyph& g : t.glyphs) {
            if (g.code == U' ')
                continue;
            p_.drawText(QPointF(g.x * kTextUnits, g.y * kTextUnits), QString::fromUcs4(&g.code, 1));
        }
    }

    void drawPath(const PathObject& o)
    {
        const QPainterPath path = parsePath(o.data);
        if (path.isEmpty())
            return;
        // The pen width is in object units too, so this transform scales the line along with the
        // path.
        p_.setTransform(objectTransform(o.ctm, o.boundary));
        QPen pen(o.stroke ? QBrush(o.strokeColor) : QBrush(Qt::NoBrush), o.lineWidth);
        p_.setPen(o.stroke ? pen : QPen(Qt::NoPen));
        p_.setBrush(o.fill ? QBrush(o.fillColor) : QBrush(Qt::NoBrush));
        p_.drawPath(path);
    }

    void drawImage(const ImageObject& o)
    {
        const Media* m = doc_.media(o.resource);
        // An image that is missing, unreadable or undecodable is skipped without failing the page.
        if (!m)
            return;
        auto bytes = doc_.readPart(m->file);
        if (!bytes)
            return;
        // Formats Qt has no reader for (JBIG2 barcodes) are left out.
        const QImage image = QImage::fromData(bytes.value());
        if (image.isNull())
            return;
        p_.setTransform(objectTransform(o.ctm, o.boundary));
        // The image fills the unit square and the object's matrix gives it its size: a matrix
        // scaling by 30 and 20 makes it 30 wide and 20 high from the boundary's origin.
        p_.drawImage(QRectF(0, 0, 1, 1), image);
    }

    // The seal of a signature: an OFD of its own inside the signature's value
    // (drawn into the stamp's box), or a plain image.
    void drawStamps(const QString& pageId)
    {
        // The Painter of a seal has depth 1 and stops here, so a seal's own stamps are not drawn
        // and nesting cannot recurse without end.
        if (depth_ > 0)
            return;
        for (const Stamp& s : doc_.stamps()) {
            if (s.pageId != pageId)
                continue;
            auto value = doc_.readPart(s.signedValue);
            if (!value)
                continue;
            const QByteArray& bytes = value.value();
            // Set again for each stamp, since the last object left its own transform behind. With
            // it s.box is read in page units, and an inner Painter takes it over as its starting
            // transform.
            p_.setTransform(base_);
            // The signature wraps the seal in other data, so the zip header is searched for at any
            // offset and everything from there on is handed over.
            const int zip = bytes.indexOf("PK\x03\x04");
            if (zip >= 0) {
                auto seal = Document::fromBytes(bytes.mid(zip), doc_.what());
                if (seal && seal.value()->pageCount() > 0) {
                    // The record is passed on so that text in the seal is mended along with the
                    // page's. The result is dropped: a seal that cannot be drawn does not fail the
                    // page.
                    Painter inner(*seal.value(), p_, depth_ + 1, drawn_);
                    (void)inner.draw(0, s.box);
                }
                // Once a zip header is found the image search is skipped, even if the seal did not
                // open.
                continue;
            }
            // PNG is looked for before JPEG, and the first signature found decides, whether or not
            // the image then decodes.
            for (const char* magic : {"\x89PNG", "\xFF\xD8\xFF"}) {
                const int at = bytes.indexOf(magic);
                if (at < 0)
                    continue;
                const QImage image = QImage::fromData(bytes.mid(at));
                if (!image.isNull())
                    p_.drawImage(s.box, image);
                break;
            }
        }
    }

    static QPainterPath parsePath(const QString& data);

    Document& doc_;
    QPainter& p_;
    int depth_;
    DrawnText* drawn_;
    QTransform base_;
    QHash<QString, QString> families_;
};

// OFD's abbreviated path data: S/M move, L line, Q quadratic, B cubic, A arc
// (drawn as a line to its end), C close. A malformed command ends the path.
QPainterPath Painter::parsePath(const QString& data)
{
    const QStringList tokens = data.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPainterPath path;
    int i = 0;
    auto number = [&](double& v) {
        if (i >= tokens.size())
            return false;
        bool ok = false;
        v = tokens[i].toDouble(&ok);
        ++i;
        return ok && std::isfinite(v);
    };
    auto points = [&](int n, QPointF* out) {
        for (int k = 0; k < n; ++k) {
            double x = 0;
            double y = 0;
            if (!number(x) || !number(y))
                return false;
            out[k] = QPointF(x, y);
        }
        return true;
    };
    // The index is shared with the lambdas, so each command takes exactly its own numbers. "M 0 0
    // L 10 0 L 10 5 C" gives a closed triangle; in "M 0 0 L 10 x" the line is dropped and only the
    // move remains.
    while (i < tokens.size()) {
        const QString cmd = tokens[i++];
        QPointF pt[3];
        if (cmd == QLatin1String("M") || cmd == QLatin1String("S")) {
            if (!points(1, pt))
                break;
            path.moveTo(pt[0]);
        } else if (cmd == QLatin1String("L")) {
            if (!points(1, pt))
                break;
            path.lineTo(pt[0]);
        } else if (cmd == QLatin1String("Q")) {
            if (!points(2, pt))
                break;
            path.quadTo(pt[0], pt[1]);
        } else if (cmd == QLatin1String("B")) {
            if (!points(3, pt))
                break;
            path.cubicTo(pt[0], pt[1], pt[2]);
        } else if (cmd == QLatin1String("A")) {
            double skip = 0;
            bool ok = true;
            // Five arc parameters are read and dropped before the end point, so "A 5 5 0 0 1 10 0"
            // becomes a line to (10, 0). number() stands left of && so that it runs for all five.
            for (int k = 0; k < 5; ++k)
                ok = number(skip) && ok;
            if (!ok || !points(1, pt))
                break;
            path.lineTo(pt[0]);
        } else if (cmd == QLatin1String("C")) {
            path.closeSubpath();
        } else {
            break;
        }
    }
    return path;
}

QRectF pageBoxOf(Document& doc, int index)
{
    auto page = doc.page(index);
    // An unreadable page gives a null rectangle, so callers catch it and a page without area with
    // the same isEmpty() test.
    return page ? page->box : QRectF();
}

}  // namespace

Status drawPage(Document& doc, int index, QPainter& painter, const QRectF& target)
{
    if (!haveGui())
        return noGui();
    Painter p(doc, painter, 0);
    return p.draw(index, target);
}

Status writePdf(const QString& ofdPath, const QString& pdfPath)
{
    if (!haveGui())
        return noGui();
    auto doc = Document::open(ofdPath);
    if (!doc)
        return Status::failure(doc.error());
    Document& d = *doc.value();
    // The PDF is built in memory first, as its text layer has to be changed before anything is
    // written to pdfPath. The buffer is declared outside the block so that it outlives the writer.
    QBuffer rendered;
    rendered.open(QIODevice::WriteOnly);
    DrawnText drawn;
    {
        QPdfWriter writer(&rendered);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("岚朵发票管理"));
        QPainter painter;
        for (int i = 0; i < d.pageCount(); ++i) {
            const QRectF box = pageBoxOf(d, i);
            if (box.isEmpty())
                return Status::failure(QStringLiteral("%1的第 %2 页无法读取").arg(d.what()).arg(i + 1));
            // The layout has to be set before begin() or newPage(), because it takes effect for
            // the page opened next. This is how pages of different sizes keep their own.
            writer.setPageLayout(QPageLayout(QPageSize(box.size(), QPageSize::Millimeter),
                                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                             QPageLayout::Millimeter));
            // begin() already opens the first page, so newPage() is called only from the second
            // on.
            if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
                return Status::failure(
                    QStringLiteral("无法写入PDF文件【%1】").arg(QFileInfo(pdfPath).fileName()));
            // At 1200 dpi this is about 47.24 units per millimetre, so a page 210 mm wide gets a
            // target about 9921 units wide.
            const double perMm = writer.resolution() / 25.4;
            Painter p(d, painter, 0, &drawn);
            const Status s = p.draw(i, QRectF(0, 0, box.width() * perMm, box.height() * perMm));
            if (!s)
                return s;
        }
        // Completes the PDF in the buffer, which is read below. On the early returns the painter,
        // declared after the writer, is destroyed before it.
        painter.end();
    }
    // Qt names some glyphs by the CJK radical that shares them (子 as ⼦):
    // the text layer is mended so that the page reads and searches as drawn.
    QByteArray mended;
    try {
        mended = pdf::preferIdeographsInToUnicode(
            rendered.data(),
            [&](const QString& baseFont) {
                // Finds the drawn font whose PostScript name the PDF uses. The invalid QRawFont
                // returned at the end stands for no match.
                for (const QFont& f : drawn.fonts) {
                    const QRawFont raw = QRawFont::fromFont(f);
                    if (raw.isValid() && pdf::postScriptName(raw) == baseFont)
                        return raw;
                }
                return QRawFont();
            },
            drawn.text);
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1转为PDF时出错：%2").arg(d.what(), QString::fromUtf8(e.what())));
    }
    return writeFileAtomically(pdfPath, mended);
}

bool isOfdPath(const QString& path) { return path.endsWith(QLatin1String(".ofd"), Qt::CaseInsensitive); }

Result<QStringList> withOfdAsPdf(const QStringList& files, const QString& scratchFolder)
{
    QStringList out;
    for (int i = 0; i < files.size(); ++i) {
        if (!isOfdPath(files[i])) {
            out << files[i];
            continue;
        }
        // The position in the list keeps names apart when two inputs share a file name: a.pdf,
        // b.ofd, c.ofd gives ofd_1.pdf and ofd_2.pdf. A second call with the same folder reuses
        // these names and replaces the earlier files.
        const QString pdf = scratchFolder + QStringLiteral("/ofd_%1.pdf").arg(i);
        const Status drawn = writePdf(files[i], pdf);
        // The first failure ends the run; PDFs already written stay in the folder.
        if (!drawn)
            return Result<QStringList>::failure(drawn.error());
        out << pdf;
    }
    return Result<QStringList>::success(out);
}

Result<int> pageCount(const QString& path)
{
    // Nothing is drawn here, so this works without a QGuiApplication.
    auto doc = Document::open(path);
    if (!doc)
        return Result<int>::failure(doc.error());
    return Result<int>::success(doc.value()->pageCount());
}

Result<QImage> renderPage(const QString& ofdPath, int index, double dpi)
{
    if (!haveGui())
        return Result<QImage>::failure(noGui().error());
    auto doc = Document::open(ofdPath);
    if (!doc)
        return Result<QImage>::failure(doc.error());
    const QRectF box = pageBoxOf(*doc.value(), index);
    if (box.isEmpty())
        return Result<QImage>::failure(
            QStringLiteral("%1的第 %2 页无法读取").arg(doc.value()->what()).arg(index + 1));
    const double perMm = dpi / 25.4;
    // Rounded up so that no edge is cut off: 210 by 297 mm at 96 dpi is 793.7 by 1122.5 pixels and
    // becomes 794 by 1123. The target below is the whole image, so the page is stretched by less
    // than a pixel.
    QImage image(QSize(int(std::ceil(box.width() * perMm)), int(std::ceil(box.height() * perMm))),
                 QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and the page paints only where it has objects.
    image.fill(Qt::white);
    QPainter painter(&image);
    const Status s = drawPage(*doc.value(), index, painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    // The painter must let go of the image before it is moved into the result.
    painter.end();
    if (!s)
        return Result<QImage>::failure(s.error());
    return Result<QImage>::success(std::move(image));
}

}  // namespace landuo::ofd
