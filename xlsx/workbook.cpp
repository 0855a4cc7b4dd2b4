/*
 * Reads a package's workbook-level XML into editable trees plus one entry per sheet, lets sheets
 * be added, and turns the result back into package bytes. Workbook::Data holds all of this: open
 * and openSheets fill it through load, while create fills it from the templates below. Each opened
 * or added sheet points to the one BookContext with its shared strings, styles and date system.
 * Flags on the XML parts and sheets decide what gets written anew. Saving must run prepareForSave
 * before build, because the first changes the trees that the second serializes.
 */
#include "xlsx/xlsx.h"

#include "xlsx/row_stream.h"
#include "xlsx/sheet_data.h"
#include "ooxml/package.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace landuo::xlsx {

using detail::childNamed;
using detail::isNamed;
using detail::XmlPart;

namespace {

using ooxml::kOfficeRelNs;
using ooxml::kStrictOfficeRelNs;
// Fallback for addSheet, used when the workbook has no worksheet relationship yet; otherwise the
// type already in use there is copied, so a workbook keeps to one namespace.
const char* const kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// The part names here must agree with the targets in the two relationship templates and with the
// default workbookPart, since create() combines them all.
constexpr const char* kNewContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
constexpr const char* kNewRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The sheet list starts empty and addSheet fills it. The xmlns:r declaration is what relsPrefix()
// finds, giving "r" for the sheets' r:id attributes.
constexpr const char* kNewWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews><sheets/></workbook>";
// The styles take rId1, so the first sheet added to a created workbook gets rId2.
constexpr const char* kNewWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
// Goes through the same Sheet::Data::load as a sheet read from a file, so an added sheet needs no
// separate set-up path.
constexpr const char* kNewSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

using ooxml::directoryOf;
using ooxml::partKey;
using ooxml::relsPartOf;
using ooxml::resolve;

bool typeIs(const char* type, const char* suffix) { return ooxml::typeEndsWith(type, suffix); }

}  // namespace

struct Workbook::Data {
    QString path;
    QString what;
    Limits limits;
    ooxml::Package package {QStringLiteral("xlsx")};
    // Sheets hold a plain pointer to this context, so it must outlive them. Being declared before
    // the sheets, it is destroyed after them.
    std::unique_ptr<detail::BookContext> book = std::make_unique<detail::BookContext>();
    std::unique_ptr<XmlPart> contentTypes, rootRels, workbookXml, workbookRels;
    // This default and the next are what a created workbook uses; load() replaces both with the
    // names found in the package.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QString workbookRelsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QString stylesPart;
    // Empty when the workbook has no calculation chain; prepareForSave() and build() both test for
    // that.
    QString calcChainPart;
    QString calcChainRelId;
    bool created = false;
    // Needed because addSheet leaves the new sheet's modified flag false, so isModified() could
    // not tell from the sheets that one was added.
    bool sheetsAdded = false;

    struct Entry {
        QString name;
        QString relId;
        QString partName;
        std::unique_ptr<Sheet> sheet;  // null for chart sheets and the like, and sheets not opened
        bool worksheet = true;
    };
    // Kept in the same order as the <sheet> elements of the workbook XML: addSheet uses one index
    // for both.
    std::vector<Entry> sheets;

    Result<QByteArray> readPart(const QString& part) { return package.readPart(part); }
    Result<std::unique_ptr<XmlPart>> readXml(const QString& part) { return package.readXml(part); }
    Status load(const QStringList* only);
    Status prepareForSave();
    Result<QByteArray> build();
    QString relsPrefix() const;
};

// A null `only` loads every worksheet; otherwise just the named ones are read. The rest still get
// an entry, with a null sheet, so names and positions stay complete. Shared strings and styles are
// loaded before the sheets that refer to them through the context.
Status Workbook::Data::load(const QStringList* only)
{
    // The package relationships name the workbook part.
    auto main = package.mainPart(workbookPart, &rootRels);
    if (!main)
        return Status::failure(main.error());
    workbookPart = main.value();
    // Derived from the name just found, because the workbook part need not be xl/workbook.xml.
    workbookRelsPart = relsPartOf(workbookPart);
    if (!package.contains(QStringLiteral("[Content_Types].xml")))
        return Status::failure(QStringLiteral("%1 不是有效的 xlsx 文件：缺少 [Content_Types].xml").arg(what));
    auto types = readXml(QStringLiteral("[Content_Types].xml"));
    if (!types)
        return Status::failure(types.error());
    contentTypes = std::move(types.value());

    auto wb = readXml(workbookPart);
    if (!wb)
        return Status::failure(wb.error());
    workbookXml = std::move(wb.value());
    pugi::xml_node wbRoot = workbookXml->doc.document_element();
    if (!isNamed(wbRoot, "workbook"))
        return Status::failure(QStringLiteral("%1 已损坏：%2 不是工作簿").arg(what, workbookPart));
    if (pugi::xml_node pr = childNamed(wbRoot, "workbookPr")) {
        // Both spellings of an XML boolean count. A missing attribute reads as an empty string and
        // leaves the 1900 system in force.
        QString v = QString::fromUtf8(pr.attribute("date1904").value()).toLower();
        book->date1904 = v == QLatin1String("1") || v == QLatin1String("true");
    }

    // Relationships of the workbook: sheets, shared strings, styles, calc chain.
    struct Rel {
        QString type, target;
    };
    QHash<QString, Rel> rels;
    QString baseDir = directoryOf(workbookPart);
    QString sharedStringsPart;
    // Without this part `rels` stays empty, so the first <sheet> fails its lookup further down.
    if (package.contains(workbookRelsPart)) {
        auto wr = readXml(workbookRelsPart);
        if (!wr)
            return Status::failure(wr.error());
        workbookRels = std::move(wr.value());
        for (pugi::xml_node r = workbookRels->doc.document_element().first_child(); r; r = r.next_sibling()) {
            if (!isNamed(r, "Relationship"))
                continue;
            const char* type = r.attribute("Type").value();
            // An external target is not a part of the package, so it must not be resolved to a
            // part name. A sheet that refers to one is reported as having no part.
            if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
                continue;
            QString target = resolve(baseDir, QString::fromUtf8(r.attribute("Target").value()));
            // Targets are stored as full part names, resolved against the workbook's folder:
            // "worksheets/sheet1.xml" beside xl/workbook.xml becomes "xl/worksheets/sheet1.xml".
            // If an Id occurs twice, the later relationship replaces the earlier one.
            rels.insert(QString::fromUtf8(r.attribute("Id").value()), {QString::fromUtf8(type), target});
            if (typeIs(type, "/sharedStrings"))
                sharedStringsPart = target;
            else if (typeIs(type, "/styles"))
                stylesPart = target;
            else if (typeIs(type, "/calcChain")) {
                calcChainPart = target;
                calcChainRelId = QString::fromUtf8(r.attribute("Id").value());
            }
        }
    } else {
        workbookRels = detail::parseTemplate(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
        workbookRels->modified = false;
    }

    // A relationship whose part is absent from the package is passed over here, and likewise for
    // the styles; only a part that exists but cannot be read or loaded fails the open.
    if (!sharedStringsPart.isEmpty() && package.contains(sharedStringsPart)) {
        auto bytes = readPart(sharedStringsPart);
        if (!bytes)
            return Status::failure(bytes.error());
        if (Status s = book->strings.load(std::move(bytes).value(), what, sharedStringsPart); !s)
            return s;
    }
    if (!stylesPart.isEmpty() && package.contains(stylesPart)) {
        auto bytes = readPart(stylesPart);
        if (!bytes)
            return Status::failure(bytes.error());
        if (Status s = book->styles.load(std::move(bytes).value(), what, stylesPart); !s)
            return s;
    }

    pugi::xml_node sheetsNode = childNamed(wbRoot, "sheets");
    for (pugi::xml_node s = sheetsNode.first_child(); s; s = s.next_sibling()) {
        if (!isNamed(s, "sheet"))
            continue;
        Entry entry;
        entry.name = QString::fromUtf8(s.attribute("name").value());
        // The relationship id, not sheetId, is what leads to the sheet's part.
        entry.relId = QString::fromUtf8(detail::attributeNamed(s, "id", true).value());
        auto rel = rels.constFind(entry.relId);
        if (rel == rels.constEnd())
            return Status::failure(
                QStringLiteral("%1 已损坏：工作表“%2”找不到对应的部件").arg(what, entry.name));
        entry.partName = rel->target;
        // Chart sheets have another relationship type. They keep their entry, so later indexes
        // still match the workbook, but no Sheet is made for them.
        entry.worksheet = typeIs(rel->type.toUtf8().constData(), "/worksheet");
        if (entry.worksheet && (!only || only->contains(entry.name))) {
            auto bytes = readPart(entry.partName);
            if (!bytes)
                return Status::failure(bytes.error());
            auto data = std::make_unique<Sheet::Data>();
            data->book = book.get();
            data->name = entry.name;
            data->partName = entry.partName;
            data->what = what;
            if (Status st = data->load(std::move(bytes).value()); !st)
                return st;
            // Set after loading, so that a sheet which was merely read does not count as edited
            // and get written anew.
            data->modified = false;
            entry.sheet.reset(new Sheet(std::move(data)));
        }
        sheets.push_back(std::move(entry));
    }
    // Entries of every kind count, so a workbook holding just chart sheets passes, as does an
    // `only` list that matches no name.
    if (sheets.empty())
        return Status::failure(QStringLiteral("%1 不是有效的 xlsx 文件：没有工作表").arg(what));
    return Status::success();
}

// Finds the prefix that the workbook root binds to the relationships namespace, in either its
// transitional or its strict form: xmlns:r gives "r". Only the root's own declarations are
// searched, and an empty result tells addSheet to declare one.
QString Workbook::Data::relsPrefix() const
{
    pugi::xml_node root = workbookXml->doc.document_element();
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        if (std::strncmp(name, "xmlns:", 6) == 0 &&
            (std::strcmp(a.value(), kOfficeRelNs) == 0 || std::strcmp(a.value(), kStrictOfficeRelNs) == 0))
            return QString::fromUtf8(name + 6);
    }
    return QString();
}

// Before writing edited sheets: drop the calculation chain (it lists formula cells,
// which edits may have moved or removed) and ask for a full recalculation on load.
Status Workbook::Data::prepareForSave()
{
    // Formulas are looked for in edited sheets only. An added sheet that was never written to is
    // not edited, so by itself it leaves the calculation chain in place.
    bool anyEdited = false, formulas = false;
    for (const Entry& e : sheets)
        if (e.sheet && e.sheet->d->modified) {
            anyEdited = true;
            formulas = formulas || e.sheet->d->hasFormulas;
        }
    if (!anyEdited)
        return Status::success();
    // calcChainPart stays set after the chain's entries are removed. On a second save the loops
    // below find nothing to remove, and build() still drops the part, which the source package
    // continues to hold.
    bool hadChain = !calcChainPart.isEmpty();
    if (hadChain) {
        pugi::xml_node relsRoot = workbookRels->doc.document_element();
        for (pugi::xml_node r = relsRoot.first_child(); r; r = r.next_sibling())
            if (isNamed(r, "Relationship") &&
                QString::fromUtf8(r.attribute("Id").value()) == calcChainRelId) {
                relsRoot.remove_child(r);
                // The loop must end here, as the removed node can no longer lead to its next
                // sibling.
                break;
            }
        workbookRels->modified = true;
        pugi::xml_node typesRoot = contentTypes->doc.document_element();
        // The content type entry has to go along with the part, or it would name a part that is
        // not in the package. Both names pass through partKey so that they are compared in the
        // same form.
        for (pugi::xml_node o = typesRoot.first_child(); o; o = o.next_sibling())
            if (isNamed(o, "Override") &&
                partKey(QString::fromUtf8(o.attribute("PartName").value())) == partKey(calcChainPart)) {
                typesRoot.remove_child(o);
                break;
            }
        contentTypes->modified = true;
    }
    if (hadChain || formulas) {
        pugi::xml_node root = workbookXml->doc.document_element();
        pugi::xml_node calcPr = childNamed(root, "calcPr");
        if (!calcPr) {
            // The schema fixes the order of the workbook's children, and calcPr comes after these
            // four. The list is in schema order, so `after` ends on the last one present: with
            // sheets and definedNames, calcPr goes behind definedNames.
            pugi::xml_node after;
            for (const char* local : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                if (pugi::xml_node n = childNamed(root, local))
                    after = n;
            // The root's prefix puts the new element in the same namespace as its siblings, also
            // in files that write x:workbook.
            std::string tag = detail::prefixOf(root) + "calcPr";
            calcPr = after ? root.insert_child_after(tag.c_str(), after) : root.append_child(tag.c_str());
        }
        // When the flag is already 1 nothing is marked, so the workbook XML is not rewritten for
        // this.
        if (std::strcmp(calcPr.attribute("fullCalcOnLoad").value(), "1") != 0) {
            pugi::xml_attribute a = calcPr.attribute("fullCalcOnLoad");
            if (!a)
                a = calcPr.append_attribute("fullCalcOnLoad");
            a.set_value("1");
            workbookXml->modified = true;
        }
    }
    return Status::success();
}

// Collects the changed XML parts and sheets by key, then lets the package ask for each part
// through the `write` callback. The chain is dropped under the same condition that
// prepareForSave() uses to remove its relationship and content type, and the two must stay in
// step.
Result<QByteArray> Workbook::Data::build()
{
    // Parts with new content, by lower-case name.
    QHash<QString, QByteArray> replaced;
    // The pointer may be null, in which case there is nothing to replace.
    auto addIfModified = [&](const XmlPart* part, const QString& name) {
        if (part && part->modified)
            replaced.insert(partKey(name), detail::serialize(part->doc));
    };
    addIfModified(contentTypes.get(), QStringLiteral("[Content_Types].xml"));
    addIfModified(rootRels.get(), QStringLiteral("_rels/.rels"));
    addIfModified(workbookXml.get(), workbookPart);
    addIfModified(workbookRels.get(), workbookRelsPart);
    addIfModified(book->styles.part(), stylesPart);
    QHash<QString, Sheet*> sheetParts;
    // The isNew test matters for an added sheet nobody wrote to: it is not modified, yet the
    // source package has no content for it.
    for (Entry& e : sheets)
        if (e.sheet && (e.sheet->d->modified || e.sheet->d->isNew))
            sheetParts.insert(partKey(e.partName), e.sheet.get());
    // Answers with new content when there is some. Returning nullopt says that this layer has
    // nothing new for the part. Sheets are serialized when their turn comes rather than being held
    // together in `replaced`.
    auto write = [&](ooxml::ZipWriter& writer, const QString& name,
                     const QString& key) -> std::optional<Status> {
        if (Sheet* sheet = sheetParts.value(key))
            return writer.add(name, sheet->d->serialize());
        auto it = replaced.constFind(key);
        if (it != replaced.constEnd())
            return writer.add(name, *it);
        return std::nullopt;
    };
    bool edited = false;
    for (const Entry& e : sheets)
        edited = edited || (e.sheet && e.sheet->d->modified);
    QSet<QString> dropped;
    if (edited && !calcChainPart.isEmpty())
        dropped.insert(partKey(calcChainPart));
    // Parts that are not in the source: those of a created workbook, added sheets.
    QStringList order = {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"), workbookPart,
                         workbookRelsPart, stylesPart};
    for (const Entry& e : sheets)
        order.append(e.partName);
    return package.build(write, dropped, order);
}

// ---------------------------------------------------------------------------------

Workbook::Workbook() : d(new Data) { }
// These are defined here because destroying or replacing the unique_ptr needs the complete Data
// type. A move hands over just that pointer, so sheets and context stay at their addresses.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Result<Workbook> Workbook::open(const QString& path, const Limits& limits)
{
    Workbook wb;
    wb.d->path = path;
    wb.d->what = QDir::toNativeSeparators(path);
    wb.d->limits = limits;
    if (Status s = wb.d->package.open(path, limits); !s)
        return Result<Workbook>::failure(s.error());
    if (Status s = wb.d->load(nullptr); !s)
        return Result<Workbook>::failure(s.error());
    return Result<Workbook>::success(std::move(wb));
}

// Names in `sheets` that match nothing cause no failure; sheet() returns nullptr for them. Sheets
// left out are not parsed, but readRows() can still go through them.
Result<Workbook> Workbook::openSheets(const QString& path, const QStringList& sheets, const Limits& limits)
{
    Workbook wb;
    wb.d->path = path;
    wb.d->what = QDir::toNativeSeparators(path);
    wb.d->limits = limits;
    if (Status s = wb.d->package.open(path, limits); !s)
        return Result<Workbook>::failure(s.error());
    if (Status s = wb.d->load(&sheets); !s)
        return Result<Workbook>::failure(s.error());
    return Result<Workbook>::success(std::move(wb));
}

// Streams from the opened package instead of the Sheet in memory, so edits made since opening do
// not show. It also works for worksheets that openSheets left out.
Status Workbook::readRows(const QString& sheet, const RowVisitor& visit)
{
    for (const auto& e : d->sheets)
        if (e.name == sheet && e.worksheet) {
            // A created workbook has no source package, and an added sheet has no part in it, so
            // there is nothing to stream.
            if (d->created || !d->package.contains(e.partName))
                return Status::failure(QStringLiteral("工作表“%1”尚未保存，无法按行读取").arg(sheet));
            return detail::streamRows(d->package, e.partName, sheet, *d->book, visit);
        }
    return Status::failure(QStringLiteral("%1 中没有工作表“%2”").arg(d->what, sheet));
}

// Relies on the default part names in Data, which the templates repeat. The styles name has no
// default and must be set here, because build() writes the styles under it.
Workbook Workbook::create()
{
    Workbook wb;
    wb.d->created = true;
    wb.d->contentTypes = detail::parseTemplate(kNewContentTypes);
    wb.d->rootRels = detail::parseTemplate(kNewRootRels);
    wb.d->workbookXml = detail::parseTemplate(kNewWorkbook);
    wb.d->workbookRels = detail::parseTemplate(kNewWorkbookRels);
    wb.d->book->styles.createDefault();
    wb.d->stylesPart = QStringLiteral("xl/styles.xml");
    return wb;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto& e : d->sheets)
        names.append(e.name);
    return names;
}

// Also true for chart sheets and for sheets that openSheets skipped, so sheet() may still return
// nullptr for the same name.
bool Workbook::hasSheet(const QString& name) const { return sheetNames().contains(name); }

Sheet* Workbook::sheet(const QString& name)
{
    for (auto& e : d->sheets)
        if (e.name == name)
            return e.sheet.get();
    return nullptr;
}

// The cast lets both overloads share one lookup, which changes nothing.
const Sheet* Workbook::sheet(const QString& name) const { return const_cast<Workbook*>(this)->sheet(name); }

Sheet* Workbook::sheetAt(int index)
{
    if (index < 0 || index >= int(d->sheets.size()))
        return nullptr;
    return d->sheets[size_t(index)].sheet.get();
}

// All checks come before the first change, so a refused call leaves the workbook as it was. After
// them it picks free names, registers the part in the three XML trees, and inserts the entry last.
Result<Sheet*> Workbook::addSheet(const QString& name, const QString& after)
{
    // The size counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses
    // two of the 31.
    if (name.isEmpty() || name.size() > 31)
        return Result<Sheet*>::failure(
            QStringLiteral("工作表名称“%1”无效：长度须为 1 到 31 个字符").arg(name));
    for (QChar ch : QStringLiteral(":\\/?*[]"))
        if (name.contains(ch))
            return Result<Sheet*>::failure(QStringLiteral("工作表名称“%1”无效：不能含有 %2").arg(name, ch));
    // Characters an XML attribute cannot carry; Excel refuses them in a name as well.
    bool unwritable = !name.isValidUtf16();
    for (QChar ch : name)
        unwritable = unwritable || ch.unicode() < 0x20 || ch.unicode() == 0xFFFE || ch.unicode() == 0xFFFF;
    if (unwritable)
        return Result<Sheet*>::failure(
            QStringLiteral("工作表名称“%1”无效：不能含有控制字符或无效字符").arg(name));
    // Formulas put apostrophes around sheet names, as in 'My Sheet'!A1, so a name may contain one
    // but not begin or end with one.
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return Result<Sheet*>::failure(
            QStringLiteral("工作表名称“%1”无效：不能以单引号开头或结尾").arg(name));
    for (const auto& e : d->sheets)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return Result<Sheet*>::failure(QStringLiteral("工作表“%1”已存在").arg(name));
    // Zero-based index of the new sheet, valid for both the entries and the <sheet> elements.
    // Adding after the second of three sheets gives 2, and the old third sheet moves to 3.
    size_t position = d->sheets.size();
    if (!after.isEmpty()) {
        auto it =
            std::find_if(d->sheets.begin(), d->sheets.end(), [&](const auto& e) { return e.name == after; });
        if (it == d->sheets.end())
            return Result<Sheet*>::failure(QStringLiteral("工作表“%1”不存在").arg(after));
        position = size_t(it - d->sheets.begin()) + 1;
    }

    // A free part name beside the workbook part, and a free relationship id.
    QSet<QString> taken;
    // Both sources are needed: the archive may hold parts that no entry refers to, and sheets
    // added since opening are not in the archive. With sheet1.xml and sheet3.xml taken, the search
    // below settles on sheet2.xml.
    for (int i = 0; i < d->package.zip().count(); ++i)
        taken.insert(partKey(d->package.zip().name(i)));
    for (const auto& e : d->sheets)
        taken.insert(partKey(e.partName));
    QString baseDir = directoryOf(d->workbookPart);
    int n = 1;
    while (taken.contains(partKey(baseDir + QStringLiteral("worksheets/sheet%1.xml").arg(n))))
        ++n;
    QString target = QStringLiteral("worksheets/sheet%1.xml").arg(n);
    QString partName = baseDir + target;

    pugi::xml_node relsRoot = d->workbookRels->doc.document_element();
    QSet<QString> ids;
    QString worksheetType = QString::fromLatin1(kWorksheetType);
    for (pugi::xml_node r = relsRoot.first_child(); r; r = r.next_sibling()) {
        if (!isNamed(r, "Relationship"))
            continue;
        ids.insert(QString::fromUtf8(r.attribute("Id").value()));
        if (typeIs(r.attribute("Type").value(), "/worksheet"))
            worksheetType = QString::fromUtf8(r.attribute("Type").value());
    }
    int k = 1;
    // Takes the lowest free number: with rId1 and rId3 in use, the new id is rId2.
    while (ids.contains(QStringLiteral("rId%1").arg(k)))
        ++k;
    QString relId = QStringLiteral("rId%1").arg(k);

    auto data = std::make_unique<Sheet::Data>();
    data->book = d->book.get();
    data->name = name;
    data->partName = partName;
    data->what = d->what;
    data->load(QByteArray(kNewSheet));
    // isNew makes build() write the part even if it stays empty, while a false modified flag keeps
    // the mere adding of a sheet from dropping the calculation chain.
    data->isNew = true;
    data->modified = false;

    // Relationship, content type, and the <sheet> entry at its place.
    std::string relsPrefix = detail::prefixOf(relsRoot);
    pugi::xml_node rel = relsRoot.append_child((relsPrefix + "Relationship").c_str());
    rel.append_attribute("Id").set_value(relId.toUtf8().constData());
    rel.append_attribute("Type").set_value(worksheetType.toUtf8().constData());
    // This target is relative to the workbook's folder, whereas the content type entry below needs
    // the full name from the package root, with a leading slash.
    rel.append_attribute("Target").set_value(target.toUtf8().constData());
    d->workbookRels->modified = true;

    pugi::xml_node typesRoot = d->contentTypes->doc.document_element();
    pugi::xml_node override_ = typesRoot.append_child((detail::prefixOf(typesRoot) + "Override").c_str());
    override_.append_attribute("PartName").set_value(("/" + partName).toUtf8().constData());
    override_.append_attribute("ContentType").set_value(kWorksheetContentType);
    d->contentTypes->modified = true;

    pugi::xml_node wbRoot = d->workbookXml->doc.document_element();
    std::string p = detail::prefixOf(wbRoot);
    pugi::xml_node sheetsNode = childNamed(wbRoot, "sheets");
    if (!sheetsNode)
        sheetsNode = wbRoot.append_child((p + "sheets").c_str());
    // Sheet ids must be unique but need not follow the order or be contiguous, so the new one is
    // the highest plus one: 1, 2 and 5 give 6.
    int maxId = 0;
    std::vector<pugi::xml_node> sheetNodes;
    for (pugi::xml_node s = sheetsNode.first_child(); s; s = s.next_sibling())
        if (isNamed(s, "sheet")) {
            // Only <sheet> elements are collected, so that an index here means the same sheet as
            // in d->sheets.
            sheetNodes.push_back(s);
            maxId = std::max(maxId, s.attribute("sheetId").as_int(0));
        }
    pugi::xml_node node = position < sheetNodes.size()
                              ? sheetsNode.insert_child_before((p + "sheet").c_str(), sheetNodes[position])
                              : sheetsNode.append_child((p + "sheet").c_str());
    node.append_attribute("name").set_value(name.toUtf8().constData());
    node.append_attribute("sheetId").set_value(maxId + 1);
    QString rPrefix = d->relsPrefix();
    if (rPrefix.isEmpty()) {
        rPrefix = QStringLiteral("r");
        // Without a declaration the prefix of the id attribute would be unbound and the XML
        // invalid for namespace-aware readers.
        wbRoot.append_attribute("xmlns:r").set_value(kOfficeRelNs);
    }
    node.append_attribute((rPrefix + QStringLiteral(":id")).toUtf8().constData())
        .set_value(relId.toUtf8().constData());
    // Settings that count sheets by position keep pointing at the same sheets.
    if (pugi::xml_node names = childNamed(wbRoot, "definedNames"))
        for (pugi::xml_node dn = names.first_child(); dn; dn = dn.next_sibling())
            if (pugi::xml_attribute local = dn.attribute("localSheetId"))
                if (local.as_int(-1) >= int(position))
                    local.set_value(local.as_int() + 1);
    // Both attributes are zero-based: with position 1, a stored 2 becomes 3 and a stored 0 stays.
    // An absent one means 0 and needs no change, since position is 0 only in an empty workbook.
    // There the emptiness test keeps an index of 0 from moving to a tab that does not exist.
    if (pugi::xml_node views = childNamed(wbRoot, "bookViews"))
        for (pugi::xml_node v = views.first_child(); v; v = v.next_sibling())
            for (const char* attr : {"activeTab", "firstSheet"})
                if (pugi::xml_attribute a = v.attribute(attr))
                    if (a.as_int(0) >= int(position) && !d->sheets.empty())
                        a.set_value(a.as_int() + 1);
    d->workbookXml->modified = true;

    Data::Entry entry;
    entry.name = name;
    entry.relId = relId;
    entry.partName = partName;
    entry.sheet.reset(new Sheet(std::move(data)));
    Sheet* sheet = entry.sheet.get();
    // Must come after the index shifts above, which test whether the workbook was empty before
    // this call. Entries may move within the vector, but each owns its Sheet by pointer, so the
    // returned pointer and earlier ones stay valid.
    d->sheets.insert(d->sheets.begin() + long(position), std::move(entry));
    d->sheetsAdded = true;
    return Result<Sheet*>::success(sheet);
}

// Builds the whole package in memory before the target is touched. It clears no modified flags
// itself and does not reopen the package.
Status Workbook::save(const QString& path)
{
    const QString what = QDir::toNativeSeparators(path);
    if (d->sheets.empty())
        return Status::failure(QStringLiteral("工作簿中没有工作表，无法保存到 %1").arg(what));
    // Refused before anything is built: a folder or a read-only target.
    QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Status::failure(QStringLiteral("无法保存到 %1：该路径不是文件").arg(what));
    // The permission bit is checked as well because isWritable() asks about the current user, and
    // for root that can be true even on a file marked read-only.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return Status::failure(QStringLiteral("无法保存到 %1：文件是只读的").arg(what));
    if (Status s = d->prepareForSave(); !s)
        return s;
    auto bytes = d->build();
    if (!bytes)
        return Status::failure(QStringLiteral("无法保存到 %1：%2").arg(what, bytes.error()));
    return ooxml::savePackage(bytes.value(), path);
}

QString Workbook::path() const { return d->path; }

bool Workbook::isModified() const
{
    if (d->sheetsAdded)
        return true;
    for (const auto& e : d->sheets)
        if (e.sheet && e.sheet->d->modified)
            return true;
    return false;
}

bool Workbook::uses1904Dates() const { return d->book->date1904; }

}  // namespace landuo::xlsx
