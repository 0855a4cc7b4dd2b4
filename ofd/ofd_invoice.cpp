/*
 * Gathers the separate records an OFD invoice keeps of its data into one InvoiceSources, without
 * choosing between them. The document is opened and its first page read before anything else,
 * since the tags and the code image are both looked up among that page's objects. Tag files are
 * reduced to name and reference pairs, by the XML parser or by pattern matching, and the
 * references are then turned into text through the page. Failing to open the document or read the
 * page ends the reading; a broken attachment or tag file is noted in the damaged list and the rest
 * goes on.
 */
#include "ofd/ofd_invoice.h"

#include "ofd/ofd_document.h"
#include "ooxml/xml_util.h"
#include "pdf/page_qr.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <variant>

namespace landuo::ofd {
namespace {

// Walks the tree depth first, in document order. An element with a child element adds nothing
// itself, even if text stands beside that child. For <A><B>1</B><B>2</B></A> the result is B =
// "1". An empty leaf also claims its name, so a later one with text does not replace it.
void collectLeaves(const pugi::xml_node& node, QHash<QString, QString>& out)
{
    bool hasElement = false;
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        hasElement = true;
        collectLeaves(c, out);
    }
    if (!hasElement && node.type() == pugi::node_element) {
        const QString name = QString::fromUtf8(ooxml::localName(node.name()));
        if (!out.contains(name))
            out.insert(name, QString::fromUtf8(node.text().get()).trimmed());
    }
}

// The attachment that carries the invoice: original_invoice.xml, else an
// XBRL or other XML attachment.
const Attachment* invoiceAttachment(const std::vector<Attachment>& list)
{
    const Attachment* found = nullptr;
    for (const Attachment& a : list) {
        // The declared format is not enough by itself: a matching file extension also qualifies an
        // attachment whose format is empty or unusual.
        const bool xml = a.format.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0 ||
                         a.format.contains(QLatin1String("xbrl"), Qt::CaseInsensitive) ||
                         a.file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
                         a.file.endsWith(QLatin1String(".xbrl"), Qt::CaseInsensitive);
        if (!xml)
            continue;
        // The preferred name wins wherever it stands in the list, but it must have passed the XML
        // test above. Otherwise the first XML attachment is returned. The pointer refers into the
        // caller's list and lives no longer than it.
        if (a.name == QLatin1String("original_invoice"))
            return &a;
        if (!found)
            found = &a;
    }
    return found;
}

// Tag name -> (page ID, object ID) references, from a well-formed tag file.
using TagRefs = std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>>;

// References are filed under the element that directly holds them. Nested elements are added
// during the loop and the element itself after it, so inner tags come before outer ones in the
// result.
void collectRefs(const pugi::xml_node& node, TagRefs& out)
{
    std::vector<std::pair<QString, QString>> refs;
    for (const pugi::xml_node& c : node.children()) {
        if (ooxml::isNamed(c, "ObjectRef"))
            refs.emplace_back(QString::fromUtf8(c.attribute("PageRef").value()),
                              QString::fromUtf8(c.text().get()).trimmed());
        else if (c.type() == pugi::node_element)
            collectRefs(c, out);
    }
    if (!refs.empty())
        out.emplace_back(QString::fromUtf8(ooxml::localName(node.name())), std::move(refs));
}

// Real invoices carry tag files that are not well-formed XML (a root named
// "<:eInvoice xmlns:=\"\">"): their references are read by their shape, an
// element holding nothing but object references.
TagRefs scanRefs(const QString& text)
{
    // The prefix may be empty, which admits names such as "<:InvoiceNo>". The start tag must close
    // right after the name, and one or more ObjectRef elements must follow it.
    static const QRegularExpression element(
        QStringLiteral("<(?:[\\w.-]*:)?([\\w.-]+)>((?:\\s*<(?:[\\w.-]+:)?ObjectRef[^>]*>[^<]*</(?:[\\w.-]+:)?"
                       "ObjectRef>)+)"));
    static const QRegularExpression ref(
        QStringLiteral("<(?:[\\w.-]+:)?ObjectRef(?:\\s+PageRef=\"([^\"]*)\")?[^>]*>\\s*([^<\\s]*)\\s*<"));
    TagRefs out;
    auto it = element.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        std::vector<std::pair<QString, QString>> refs;
        // The second capture holds the whole run of references, so it is searched again to split
        // them. <InvoiceNo><ObjectRef PageRef="1">45</ObjectRef></InvoiceNo> yields InvoiceNo with
        // the pair ("1", "45").
        auto r = ref.globalMatch(m.captured(2));
        while (r.hasNext()) {
            const auto rm = r.next();
            refs.emplace_back(rm.captured(1), rm.captured(2));
        }
        out.emplace_back(m.captured(1), std::move(refs));
    }
    return out;
}

// The image object of the page's QR code: the largest square image whose
// middle lies in the upper-left corner the PDF layer searches too.
const ImageObject* codeImageObject(const Page& page)
{
    // Images smaller than this (mm, about 20 pt) are no QR code.
    constexpr double kMinCodeSide = 7;
    const QRectF corner(page.box.topLeft(),
                        QSizeF(page.box.width() * pdf::kCornerWidth, page.box.height() * pdf::kCornerHeight));
    const ImageObject* found = nullptr;
    double side = 0;
    for (const PageObject& o : page.objects) {
        const auto* image = std::get_if<ImageObject>(&o);
        if (!image)
            continue;
        // An image fills the unit square of its own space. A matrix of "20 0 0 20 0 0" in a
        // boundary starting at (5, 5) covers (5, 5) to (25, 25), with its middle at (15, 15).
        const QRectF box = image->ctm.mapRect(QRectF(0, 0, 1, 1)).translated(image->boundary.topLeft());
        const double w = box.width(), h = box.height();
        // Sides may differ by a tenth of the longer one: 20 by 18.5 passes, 20 by 17 does not. Of
        // equally wide candidates the first drawn is kept.
        if (w < kMinCodeSide || h < kMinCodeSide || std::abs(w - h) > 0.1 * std::max(w, h) ||
            !corner.contains(box.center()) || w <= side)
            continue;
        found = image;
        side = w;
    }
    return found;
}

}  // namespace

Result<QHash<QString, QString>> leafTexts(const QByteArray& bytes, const QString& what, const QString& part)
{
    auto xml = ooxml::parseForeignXml(bytes, what, part);
    if (!xml)
        return Result<QHash<QString, QString>>::failure(xml.error());
    QHash<QString, QString> out;
    collectLeaves(xml.value()->doc.document_element(), out);
    return Result<QHash<QString, QString>>::success(std::move(out));
}

Result<InvoiceSources> readInvoiceSources(const QString& path)
{
    auto opened = Document::open(path);
    if (!opened)
        return Result<InvoiceSources>::failure(opened.error());
    Document& doc = *opened.value();
    InvoiceSources s;
    s.what = doc.what();
    s.pageCount = doc.pageCount();
    s.customData = doc.customData();
    auto page = doc.page(0);
    if (!page)
        return Result<InvoiceSources>::failure(page.error());
    s.pageChars = placedChars(page.value());
    // A code image that cannot be read only loses the code.
    if (const ImageObject* code = codeImageObject(page.value()))
        if (const Media* media = doc.media(code->resource))
            if (auto bytes = doc.readPart(media->file))
                s.codeImage = std::move(bytes).value();

    if (const Attachment* a = invoiceAttachment(doc.attachments())) {
        auto bytes = doc.readPart(a->file);
        auto leaves = bytes ? leafTexts(bytes.value(), s.what, a->file)
                            : Result<QHash<QString, QString>>::failure(bytes.error());
        if (leaves)
            s.attachment = std::move(leaves).value();
        else
            s.damaged << leaves.error();
    }

    if (!doc.customTagsFile().isEmpty()) {
        QString folder = doc.customTagsFile();
        // "Doc_0/Tags/CustomTags.xml" becomes "Doc_0/Tags"; an index at the package root gives an
        // empty folder. The locations in the index are resolved against this.
        folder.truncate(std::max(0, int(folder.lastIndexOf(QLatin1Char('/')))));
        TagRefs refs;
        if (auto index = doc.readXml(doc.customTagsFile())) {
            for (const pugi::xml_node& tag : index.value()->doc.document_element().children()) {
                const QString loc =
                    QString::fromUtf8(ooxml::childNamed(tag, "FileLoc").text().get()).trimmed();
                if (loc.isEmpty())
                    continue;
                const QString file = resolvePath(folder, loc);
                auto bytes = doc.readPart(file);
                if (!bytes) {
                    s.damaged << bytes.error();
                    continue;
                }
                if (auto xml = ooxml::parseForeignXml(bytes.value(), s.what, file))
                    collectRefs(xml.value()->doc.document_element(), refs);
                else if (xml.error().contains(QStringLiteral("DTD")))
                    s.damaged << xml.error();
                else
                    refs = scanRefs(QString::fromUtf8(bytes.value()));
            }
        } else {
            s.damaged << index.error();
        }
        for (const auto& [name, list] : refs) {
            QString text;
            for (const auto& [pageId, objectId] : list) {
                // A reference without a page ID is looked up on this page; one naming another page
                // is passed over.
                if (!pageId.isEmpty() && pageId != page->id)
                    continue;
                if (const TextObject* t = page->text(objectId))
                    text += t->text();
            }
            // Blank results are not stored, so a later tag of the same name can still supply the
            // text. Once a name has text, it stays.
            if (!text.trimmed().isEmpty() && !s.tagged.contains(name))
                s.tagged.insert(name, text.trimmed());
        }
    }
    return Result<InvoiceSources>::success(std::move(s));
}

}  // namespace landuo::ofd
