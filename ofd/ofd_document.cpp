/*
 * Reads an OFD document, a zip package of XML parts that name one another by path. Opening loads
 * the zip, then walks from OFD.xml to the document part and collects tables of pages, templates,
 * fonts, media, drawing parameters, attachments and stamps. Page content is not read then: page()
 * parses it on each call and uses the tables gathered before. A broken root, document part or
 * empty page list fails the opening, while a broken resource, attachment index or signature only
 * leaves its entries out.
 */
#include "ofd/ofd_document.h"

#include "ooxml/zip_io.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace landuo::ofd {

using ooxml::childNamed;
using ooxml::isNamed;

namespace {

// An absent element gives an empty string, as an absent attribute does in attr, so callers test
// the text and not the node.
QString textOf(const pugi::xml_node& node) { return QString::fromUtf8(node.text().get()).trimmed(); }

QString attr(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// "Doc_0/Document.xml" gives "Doc_0"; a name without a slash lies at the package root and gives an
// empty folder.
QString folderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// A4, when neither the page nor the document gives a box.
const QRectF kA4(0, 0, 210, 297);

}  // namespace

// Joins a location to the folder of the part that names it, in the form used to find zip entries,
// without a leading slash: "Doc_0/Pages" and "../Res/a.png" give "Doc_0/Res/a.png". A location
// starting with a slash counts from the package root and ignores the folder. An empty location
// gives the folder itself.
QString resolvePath(const QString& folder, const QString& loc)
{
    QString joined = loc.startsWith(QLatin1Char('/')) ? loc : folder + QLatin1Char('/') + loc;
    QStringList out;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // At the package root there is nothing left to remove, so a surplus ".." is dropped:
            // "Doc_0" with "../../a" gives "a".
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << part;
    }
    return out.join(QLatin1Char('/'));
}

Document::Document() : zip_(std::make_unique<ooxml::ZipReader>()) { }
Document::~Document() = default;

Result<std::unique_ptr<Document>> Document::open(const QString& path, const ooxml::Limits& limits)
{
    using R = Result<std::unique_ptr<Document>>;
    const QString what = QStringLiteral("文件【%1】").arg(QFileInfo(path).fileName());
    const QFileInfo info(path);
    if (!info.isFile())
        return R::failure(QStringLiteral("%1不存在或不是文件").arg(what));
    // Checked before reading, so an oversized file is never pulled into memory.
    if (info.size() > limits.maxFileSize)
        return R::failure(QStringLiteral("%1过大（%2 字节），已拒绝打开").arg(what).arg(info.size()));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("%1无法打开：%2").arg(what, f.errorString()));
    return fromBytes(f.readAll(), what, limits);
}

Result<std::unique_ptr<Document>> Document::fromBytes(QByteArray bytes, const QString& what,
                                                      const ooxml::Limits& limits)
{
    using R = Result<std::unique_ptr<Document>>;
    std::unique_ptr<Document> d(new Document());
    // Set before loading because the error texts of readPart and load begin with it.
    d->what_ = what;
    const Status opened = d->zip_->open(std::move(bytes), what, QStringLiteral("OFD"), limits);
    if (!opened)
        return R::failure(opened.error());
    // A document that fails to load is destroyed here; the caller gets either a loaded one or an
    // error.
    const Status loaded = d->load();
    if (!loaded)
        return R::failure(loaded.error());
    return R::success(std::move(d));
}

Result<QByteArray> Document::readPart(const QString& path)
{
    const int index = zip_->find(path);
    if (index < 0)
        return Result<QByteArray>::failure(QStringLiteral("%1已损坏：缺少 %2").arg(what_, path));
    return zip_->read(index);
}

// The returned part owns the parsed tree. Nodes are mere handles into it, so a caller must keep
// the result alive for as long as it walks them.
Result<std::unique_ptr<ooxml::XmlPart>> Document::readXml(const QString& path)
{
    auto bytes = readPart(path);
    if (!bytes)
        return Result<std::unique_ptr<ooxml::XmlPart>>::failure(bytes.error());
    return ooxml::parseForeignXml(std::move(bytes).value(), what_, path);
}

// The order matters: docFolder_ must be known before any location inside the document is resolved,
// and defaultBox_ before the pages are listed, since each page entry copies it.
Status Document::load()
{
    auto root = readXml(QStringLiteral("OFD.xml"));
    if (!root)
        return Status::failure(root.error());
    const pugi::xml_node body = childNamed(root.value()->doc.document_element(), "DocBody");
    const pugi::xml_node info = childNamed(body, "DocInfo");
    // Entries are appended in file order, so a repeated name is kept twice.
    for (const pugi::xml_node& c : childNamed(info, "CustomDatas").children())
        if (isNamed(c, "CustomData"))
            customData_.emplace_back(attr(c, "Name"), textOf(c));
    // OFD.xml lies at the package root, so its locations are resolved against an empty folder. An
    // empty DocRoot stays empty and is refused next.
    const QString docRoot = resolvePath(QString(), textOf(childNamed(body, "DocRoot")));
    if (docRoot.isEmpty())
        return Status::failure(QStringLiteral("%1已损坏：OFD.xml 没有指明文档（DocRoot）").arg(what_));
    docFolder_ = folderOf(docRoot);

    auto doc = readXml(docRoot);
    if (!doc)
        return Status::failure(doc.error());
    const pugi::xml_node document = doc.value()->doc.document_element();
    const pugi::xml_node common = childNamed(document, "CommonData");
    // The first of three sizes: a page's own box wins over this one, and A4 stands in when the
    // document gives none that can be parsed.
    defaultBox_ = parseBox(textOf(childNamed(childNamed(common, "PageArea"), "PhysicalBox"))).value_or(kA4);
    for (const pugi::xml_node& n : common.children()) {
        if (isNamed(n, "TemplatePage"))
            templates_.insert(attr(n, "ID"), resolvePath(docFolder_, attr(n, "BaseLoc")));
        else if (isNamed(n, "PublicRes") || isNamed(n, "DocumentRes")) {
            // A resource part that is missing or damaged loses its fonts and
            // images, not the document's text.
            (void)loadResources(resolvePath(docFolder_, textOf(n)));
        }
    }
    const pugi::xml_node pages = childNamed(document, "Pages");
    for (const pugi::xml_node& p : pages.children())
        if (isNamed(p, "Page"))
            pages_.push_back({attr(p, "ID"), resolvePath(docFolder_, attr(p, "BaseLoc")), defaultBox_});
    // A document without pages is refused, unlike one that lacks attachments or signatures.
    if (pages_.empty())
        return Status::failure(QStringLiteral("%1已损坏：文档中没有页面").arg(what_));

    const QString attachIndex = textOf(childNamed(document, "Attachments"));
    if (!attachIndex.isEmpty()) {
        const QString path = resolvePath(docFolder_, attachIndex);
        // File locations count from the folder of the index part, which need not be the document's
        // folder. An index that cannot be read leaves the list empty.
        if (auto a = readXml(path)) {
            for (const pugi::xml_node& n : a.value()->doc.document_element().children())
                if (isNamed(n, "Attachment"))
                    attachments_.push_back({attr(n, "Name"), attr(n, "Format"),
                                            resolvePath(folderOf(path), textOf(childNamed(n, "FileLoc")))});
        }
    }
    // Only the path is kept; the part itself is not read during loading.
    const QString tags = textOf(childNamed(document, "CustomTags"));
    if (!tags.isEmpty())
        customTags_ = resolvePath(docFolder_, tags);
    // The signature list is named in OFD.xml, not in the document part, hence the empty folder.
    // Its failure is ignored so that the text stays readable.
    const QString signatures = textOf(childNamed(body, "Signatures"));
    if (!signatures.isEmpty())
        (void)loadSignatures(resolvePath(QString(), signatures));
    return Status::success();
}

Status Document::loadResources(const QString& resFile)
{
    auto res = readXml(resFile);
    if (!res)
        return Status::failure(res.error());
    const pugi::xml_node root = res.value()->doc.document_element();
    // Files count from the resource part's BaseLoc, itself relative to that part:
    // "Doc_0/PublicRes.xml" with BaseLoc "Res" and the file "f.ttf" gives "Doc_0/Res/f.ttf".
    // Without BaseLoc the part's own folder serves.
    const QString base = resolvePath(folderOf(resFile), attr(root, "BaseLoc"));
    for (const pugi::xml_node& group : root.children()) {
        for (const pugi::xml_node& n : group.children()) {
            const QString id = attr(n, "ID");
            if (isNamed(n, "Font")) {
                const QString file = textOf(childNamed(n, "FontFile"));
                // An empty path marks a font without an embedded file. Resolving the empty name
                // would give the folder instead and look like a file.
                fonts_.insert(id, {attr(n, "FontName"), attr(n, "FamilyName"),
                                   file.isEmpty() ? QString() : resolvePath(base, file)});
            } else if (isNamed(n, "MultiMedia")) {
                // The tables are shared by all resource parts, so a later entry with the same ID
                // replaces the earlier one.
                media_.insert(id, {resolvePath(base, textOf(childNamed(n, "MediaFile"))), attr(n, "Format")});
            } else if (isNamed(n, "DrawParam")) {
                DrawParam p;
                // Settings the part does not give keep the defaults of DrawParam.
                if (n.attribute("LineWidth"))
                    p.lineWidth = n.attribute("LineWidth").as_double();
                if (const pugi::xml_node f = childNamed(n, "FillColor"))
                    p.fill = parseColor(attr(f, "Value"));
                if (const pugi::xml_node s = childNamed(n, "StrokeColor"))
                    p.stroke = parseColor(attr(s, "Value"));
                drawParams_.insert(id, p);
            }
        }
    }
    return Status::success();
}

Status Document::loadSignatures(const QString& signaturesFile)
{
    auto list = readXml(signaturesFile);
    if (!list)
        return Status::failure(list.error());
    for (const pugi::xml_node& s : list.value()->doc.document_element().children()) {
        if (!isNamed(s, "Signature"))
            continue;
        // Each step counts from the part that names it: the list gives the signature's path, and
        // the signature gives the path of its signed value.
        const QString file = resolvePath(folderOf(signaturesFile), attr(s, "BaseLoc"));
        auto sig = readXml(file);
        // One unreadable signature is passed over and the others still yield their stamps.
        if (!sig)
            continue;
        const pugi::xml_node root = sig.value()->doc.document_element();
        const QString value = resolvePath(folderOf(file), textOf(childNamed(root, "SignedValue")));
        for (const pugi::xml_node& a : childNamed(root, "SignedInfo").children()) {
            if (!isNamed(a, "StampAnnot"))
                continue;
            // Stamps of one signature share the same value path, stored as a path only. A stamp
            // whose boundary cannot be parsed is left out.
            if (const auto box = parseBox(attr(a, "Boundary")))
                stamps_.push_back({attr(a, "PageRef"), *box, value});
        }
    }
    return Status::success();
}

// Adds the objects of a template part to a page that page() is still building, using the same
// drawing parameters as the page's own content.
Status Document::addObjects(Page& page, const QString& contentFile)
{
    auto xml = readXml(contentFile);
    if (!xml)
        return Status::failure(xml.error());
    int skipped = 0;
    readObjects(childNamed(xml.value()->doc.document_element(), "Content"), drawParams_, page, skipped);
    return Status::success();
}

Result<Page> Document::page(int index)
{
    // The index counts from 0 but the message from 1, so index 3 is reported as page 4.
    if (index < 0 || index >= pageCount())
        return Result<Page>::failure(QStringLiteral("%1没有第 %2 页").arg(what_).arg(index + 1));
    const PageEntry& e = pages_[size_t(index)];
    auto xml = readXml(e.file);
    if (!xml)
        return Result<Page>::failure(xml.error());
    const pugi::xml_node root = xml.value()->doc.document_element();
    Page page;
    page.id = e.id;
    page.box = parseBox(textOf(childNamed(childNamed(root, "Area"), "PhysicalBox"))).value_or(e.box);
    // Templates drawn behind the page come first; a missing template part
    // loses its labels, not the page.
    for (const pugi::xml_node& t : root.children()) {
        if (!isNamed(t, "Template"))
            continue;
        // An unknown template ID gives an empty path and is skipped.
        const QString file = templates_.value(attr(t, "TemplateID"));
        if (!file.isEmpty())
            (void)addObjects(page, file);
    }
    int skipped = 0;
    // Read after the templates so that the page's own objects follow theirs in the page.
    readObjects(childNamed(root, "Content"), drawParams_, page, skipped);
    return Result<Page>::success(std::move(page));
}

// Null for an unknown ID. The pointer leads into the document's own table, so it must not outlive
// the document; media() works the same way.
const Font* Document::font(const QString& id) const
{
    const auto it = fonts_.constFind(id);
    return it == fonts_.constEnd() ? nullptr : &it.value();
}

const Media* Document::media(const QString& id) const
{
    const auto it = media_.constFind(id);
    return it == media_.constEnd() ? nullptr : &it.value();
}

}  // namespace landuo::ofd
