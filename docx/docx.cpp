/*
 * Opens a Word document, changes paragraphs and tables in its body, and writes it back. Opening
 * parses the parts it needs into XML trees and finds the namespace prefix that every new element
 * and attribute must carry. Edits change those trees and set a part's modified flag, and saving
 * replaces just the flagged parts. New table rows take another path: they wait as text behind a
 * placeholder element and reach the output either when the document is written or when a reader of
 * the table first has them parsed into the tree. Paragraph and table numbers start at 1 and count
 * direct children of the body.
 */
#include "docx/docx.h"

#include "ooxml/package.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <cstring>

namespace landuo::docx {

using ooxml::childNamed;
using ooxml::isNamed;
using ooxml::XmlPart;

namespace {

// open() accepts either of these two namespaces when it looks for the prefix.
const char* const kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kStrictWordNs = "http://purl.oclc.org/ooxml/wordprocessingml/main";
const char* const kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const kStylesContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";

// The style of a plain grid of single lines, as Word defines "Table Grid"; "@"
// stands for the prefix of the main namespace.
const char* const kTableGridStyle =
    "<@style @type=\"table\" @styleId=\"TableGrid\"><@name @val=\"Table Grid\"/>%BASED%"
    "<@uiPriority @val=\"39\"/><@pPr><@spacing @after=\"0\" @line=\"240\" @lineRule=\"auto\"/></@pPr>"
    "<@tblPr><@tblBorders>"
    "<@top @val=\"single\" @sz=\"4\" @space=\"0\" @color=\"auto\"/>"
    "<@left @val=\"single\" @sz=\"4\" @space=\"0\" @color=\"auto\"/>"
    "<@bottom @val=\"single\" @sz=\"4\" @space=\"0\" @color=\"auto\"/>"
    "<@right @val=\"single\" @sz=\"4\" @space=\"0\" @color=\"auto\"/>"
    "<@insideH @val=\"single\" @sz=\"4\" @space=\"0\" @color=\"auto\"/>"
    "<@insideV @val=\"single\" @sz=\"4\" @space=\"0\" @color=\"auto\"/>"
    "</@tblBorders></@tblPr></@style>";

// With the prefix "w:", "<@name @val=" becomes "<w:name w:val=", and with an empty prefix the "@"
// just disappears. Every "@" is replaced, so the template cannot contain one as text.
std::string withPrefix(const char* text, const std::string& prefix)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '@')
            out += prefix;
        else
            out += *p;
    }
    return out;
}

// Text of the runs below a node: <t> texts, tabs and breaks.
void collectText(const pugi::xml_node& node, QString& out)
{
    // Elements not named below, such as hyperlinks, are entered recursively, so text nested in
    // them counts. Property elements are left out because a paragraph's tab stops are also called
    // "tab" and would add false tabs. Deleted text kept by change tracking is left out as well.
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const char* local = ooxml::localName(n.name());
        if (std::strcmp(local, "t") == 0)
            out += QString::fromUtf8(n.child_value());
        else if (std::strcmp(local, "tab") == 0)
            out += QLatin1Char('\t');
        else if (std::strcmp(local, "br") == 0 || std::strcmp(local, "cr") == 0)
            out += QLatin1Char('\n');
        else if (std::strcmp(local, "pPr") != 0 && std::strcmp(local, "rPr") != 0 &&
                 std::strcmp(local, "delText") != 0 && std::strcmp(local, "del") != 0)
            collectText(n, out);
    }
}

QString paragraphTextOf(const pugi::xml_node& p)
{
    QString out;
    collectText(p, out);
    return out;
}

// Looks at direct children only, so paragraphs inside a table do not count as body paragraphs, nor
// nested tables as body tables. A null parent gives an empty list, which lets callers chain
// lookups without checking each one.
std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node& parent, const char* local)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (isNamed(n, local))
            out.push_back(n);
    return out;
}

// The name has no namespace prefix and is not "tr", so row counts pass over it. It lives only in
// memory: documentText() puts the rows in its place.
const char* const kPendingRows = "landuo-pending-rows";

// Appends what pugixml writes to a byte array.
struct AppendTo : pugi::xml_writer {
    explicit AppendTo(QByteArray& target) : out(target) { }
    // pugixml delivers its output in pieces, so each call must append and not replace.
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), int(size));
    }
    QByteArray& out;
};

bool isPendingHolder(const pugi::xml_node& n) { return std::strcmp(n.name(), kPendingRows) == 0; }

}  // namespace

// Owns the parsed parts, and every xml_node handed around is a light handle into one of these
// trees, valid while its part lives. documentRels and styles are null when the document has none,
// until ensureStyles() creates them.
struct Document::Data {
    ooxml::Package package {QStringLiteral("Word")};
    QString what;
    QString documentPart = QStringLiteral("word/document.xml");
    QString documentRelsPart;
    QString stylesPart;
    std::unique_ptr<XmlPart> contentTypes, documentXml, documentRels, styles;
    std::string w;  // prefix of the main namespace with its colon ("w:")

    // Rows appended to a table wait as their XML text behind a placeholder
    // element after the table's last row, and are spliced in where it stands
    // when the document is written: a table of many thousand rows never
    // becomes a tree of millions of nodes. Each row is built in `scratch` and
    // printed as the tree would print it.
    pugi::xml_document scratch;
    // Entries are emptied but not removed once their rows are in the tree, so the numbers held by
    // other placeholders stay right.
    std::vector<QByteArray> pendingRows;  // by the placeholder's number

    // The placeholder of the table's new rows, made after its last row when
    // it has none.
    pugi::xml_node pendingHolder(pugi::xml_node tbl);
    // The waiting rows of every table parsed into the tree (for reading them).
    void takeInPendingRows();
    // word/document.xml as written, the waiting rows in their places.
    QByteArray documentText() const;

    pugi::xml_node body() const { return childNamed(documentXml->doc.document_element(), "body"); }
    // Out of range gives a null node, which pugixml lets callers test like a pointer.
    pugi::xml_node paragraph(int k) const
    {
        auto all = childrenNamed(body(), "p");
        return k >= 1 && k <= int(all.size()) ? all[size_t(k - 1)] : pugi::xml_node();
    }
    pugi::xml_node table(int k) const
    {
        auto all = childrenNamed(body(), "tbl");
        return k >= 1 && k <= int(all.size()) ? all[size_t(k - 1)] : pugi::xml_node();
    }
    std::string tag(const char* local) const { return w + local; }
    pugi::xml_node add(pugi::xml_node parent, const char* local) const
    {
        return parent.append_child(tag(local).c_str());
    }
    // The attribute name comes without its prefix, which is added here: "type" and "dxa" give
    // w:type="dxa". An attribute that is already there is overwritten, so no duplicate arises.
    void setVal(pugi::xml_node node, const char* attr, const char* value) const
    {
        std::string name = tag(attr);
        pugi::xml_attribute a = node.attribute(name.c_str());
        if (!a)
            a = node.append_attribute(name.c_str());
        a.set_value(value);
    }
    void appendRun(pugi::xml_node p, const QString& text, const RunFormat& format,
                   pugi::xml_node fonts) const;
    Status shapeError(const QString& detail) const
    {
        return Status::failure(QStringLiteral("%1 的格式与要求不符：%2").arg(what, detail));
    }
    Status ensureStyles();
};

pugi::xml_node Document::Data::pendingHolder(pugi::xml_node tbl)
{
    // Searches backwards because other elements may follow the last row. A placeholder stands
    // directly behind that row, so it is met first and used again, which keeps a table to one
    // placeholder and its rows in the order of the calls.
    pugi::xml_node last = tbl.last_child();
    while (last && !isNamed(last, "tr") && !isPendingHolder(last))
        last = last.previous_sibling();
    if (last && isPendingHolder(last))
        return last;
    // Without any row or placeholder the new element goes to the end of the table, behind its
    // properties and column grid.
    pugi::xml_node holder =
        last ? tbl.insert_child_after(kPendingRows, last) : tbl.append_child(kPendingRows);
    // The number is the index of the entry added on the next line, so these two steps must stay
    // together and in this order.
    holder.append_attribute("n").set_value(int(pendingRows.size()));
    pendingRows.emplace_back();
    return holder;
}

void Document::Data::takeInPendingRows()
{
    // Handles all body tables, not just the one being read. Rows appended later simply get a new
    // placeholder with a new number.
    for (pugi::xml_node tbl : childrenNamed(body(), "tbl")) {
        pugi::xml_node holder = tbl.first_child();
        while (holder && !isPendingHolder(holder))
            holder = holder.next_sibling();
        if (!holder)
            continue;
        QByteArray& text = pendingRows[size_t(holder.attribute("n").as_int())];
        // The rows are parsed below the placeholder first, because append_buffer() can only add at
        // the end of a node, while rows may have to stand before other children of the table.
        holder.append_buffer(text.constData(), size_t(text.size()),
                             ooxml::kParseOptions & ~pugi::parse_declaration, pugi::encoding_utf8);
        // Each pass moves the first remaining row to just before the placeholder, so the rows keep
        // their order and the loop ends when the placeholder is empty.
        while (pugi::xml_node row = holder.first_child())
            tbl.insert_move_before(row, holder);
        tbl.remove_child(holder);
        // The tree now holds these rows, and the text is released.
        text.clear();
    }
}

// Changes neither the tree nor the waiting rows, so a document can be saved, extended and saved
// again.
QByteArray Document::Data::documentText() const
{
    QByteArray xml = ooxml::serialize(documentXml->doc, documentXml->buffer.size());
    if (pendingRows.empty())
        return xml;
    // This text cannot turn up inside the document's own words, since a "<" in text or in an
    // attribute is written escaped.
    const QByteArray mark = QByteArray("<") + kPendingRows + " n=\"";
    qsizetype size = xml.size();
    // The sum is slightly too large, as the placeholders drop out, so the buffer does not have to
    // grow while it is filled.
    for (const QByteArray& rows : pendingRows)
        size += rows.size();
    QByteArray out;
    out.reserve(int(size));
    int from = 0;
    // Each round copies the XML up to the placeholder, then the rows with the number read between
    // the quotes, and goes on behind the "/>". The placeholder has no children and is therefore
    // written as one self-closing tag.
    for (int at = xml.indexOf(mark, from); at >= 0; at = xml.indexOf(mark, from)) {
        out.append(xml.constData() + from, at - from);
        const int number = at + mark.size();
        const int quote = xml.indexOf('"', number);
        out.append(pendingRows[size_t(xml.mid(number, quote - number).toInt())]);
        from = xml.indexOf("/>", quote) + 2;
    }
    // The rest after the last placeholder, or the whole text when none was found.
    out.append(xml.constData() + from, xml.size() - from);
    return out;
}

void Document::Data::appendRun(pugi::xml_node p, const QString& text, const RunFormat& format,
                               pugi::xml_node fonts) const
{
    // The properties are added in the order the file format prescribes: fonts, bold, size,
    // underline. They must also come before the text, as rPr has to be the first child of its run.
    pugi::xml_node r = add(p, "r");
    pugi::xml_node rPr = add(r, "rPr");
    if (fonts)
        rPr.append_copy(fonts);
    if (format.bold) {
        add(rPr, "b");
        add(rPr, "bCs");
    }
    if (format.size > 0) {
        // Word stores sizes in half points, so 10.5 becomes 21. Rounding avoids losing a half
        // point where the double is slightly below the whole number.
        const std::string half = std::to_string(int(std::lround(format.size * 2)));
        setVal(add(rPr, "sz"), "val", half.c_str());
        setVal(add(rPr, "szCs"), "val", half.c_str());
    }
    if (format.underline)
        setVal(add(rPr, "u"), "val", "single");
    // Without any format the empty properties element is taken out again.
    if (!rPr.first_child())
        r.remove_child(rPr);
    // Line breaks and tabs are elements of their own.
    QString piece;
    // Writes the characters collected so far as one text element. An empty piece adds nothing, so
    // two breaks in a row leave no empty element between them.
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        // Characters XML cannot carry are dropped; everything else is the
        // text itself (Word has no "_xHHHH_" escape).
        const std::string utf8 = ooxml::withoutNonXmlCharacters(piece).toStdString();
        pugi::xml_node t = add(r, "t");
        // Without this mark Word drops blanks at the ends of the text.
        if (ooxml::needsPreserve(utf8))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(utf8.c_str());
        piece.clear();
    };
    // "a\tb\r\nc" gives the text "a", a tab, the text "b", a break and the text "c". The CR is
    // dropped, so CR LF makes one break.
    for (QChar ch : text) {
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\t')) {
            flush();
            add(r, ch == QLatin1Char('\n') ? "br" : "tab");
        } else if (ch != QLatin1Char('\r')) {
            piece += ch;
        }
    }
    // Text after the last break or tab is still waiting in piece and would be lost without this
    // call.
    flush();
}

Status Document::Data::ensureStyles()
{
    // A styles part that was loaded or created earlier is kept, so repeated calls change nothing.
    if (styles)
        return Status::success();
    if (!documentRels) {
        documentRels = ooxml::parseTemplate(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    }
    stylesPart = ooxml::directoryOf(documentPart) + QStringLiteral("styles.xml");
    // A file of this name that no relationship points to is refused, as creating the part would
    // clash with it.
    if (package.contains(stylesPart))
        return Status::failure(QStringLiteral("%1 已损坏：%2 未被文档引用").arg(what, stylesPart));
    // The new root takes over the document's prefix. For "w:" the colon is cut off to get the
    // declaration xmlns:w.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + w +
                      "styles xmlns:" + w.substr(0, w.size() - 1) + "=\"" + kWordNs + "\"/>";
    styles = ooxml::parseTemplate(xml.c_str());
    // A new part needs both entries: the relationship, so that the document finds it, and the
    // content type, so that readers know what it is. The target is relative to the document part's
    // folder.
    ooxml::addRelationship(*documentRels, ooxml::freeRelationshipId(*documentRels),
                           QString::fromLatin1(kStylesType), QStringLiteral("styles.xml"));
    ooxml::addContentTypeOverride(*contentTypes, stylesPart, kStylesContentType);
    return Status::success();
}

Document::Document() : d(new Data) { }
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Result<Document> Document::open(const QString& path, const ooxml::Limits& limits)
{
    Document doc;
    Data& d = *doc.d;
    d.what = QDir::toNativeSeparators(path);
    auto fail = [](const QString& text) { return Result<Document>::failure(text); };
    // Each step depends on the one before: the package gives the name of the main part, that part
    // gives the prefix, and its relationships give the styles. The first failure ends the whole
    // opening and no half-read document is returned.
    if (Status s = d.package.open(path, limits); !s)
        return fail(s.error());
    auto main = d.package.mainPart(d.documentPart, nullptr);
    if (!main)
        return fail(main.error());
    d.documentPart = main.value();
    auto types = d.package.readXml(QStringLiteral("[Content_Types].xml"));
    if (!types)
        return fail(types.error());
    d.contentTypes = std::move(types.value());
    if (!d.package.contains(d.documentPart))
        return fail(QStringLiteral("%1 不是 Word 文档（缺少 %2）").arg(d.what, d.documentPart));
    auto xml = d.package.readXml(d.documentPart);
    if (!xml)
        return fail(xml.error());
    d.documentXml = std::move(xml.value());
    pugi::xml_node root = d.documentXml->doc.document_element();
    if (!isNamed(root, "document"))
        return fail(
            QStringLiteral("%1 不是 Word 文档（其主体部件 %2 不是文档正文）").arg(d.what, d.documentPart));
    if (!childNamed(root, "body"))
        return fail(QStringLiteral("%1 已损坏：文档没有正文").arg(d.what));
    // The prefix bound to the WordprocessingML namespace; one is declared when the
    // document uses it as its default namespace.
    d.w.clear();
    // The prefix is free to choose in XML, so it is read from the root's declarations and not
    // assumed to be "w". The six characters skipped are "xmlns:", and the colon is added so that
    // later code can simply join prefix and name.
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 &&
            (std::strcmp(a.value(), kWordNs) == 0 || std::strcmp(a.value(), kStrictWordNs) == 0)) {
            d.w = std::string(a.name() + 6) + ":";
            break;
        }
    if (d.w.empty()) {
        // A default namespace does not apply to attributes, which the format wants qualified, so a
        // prefix has to be declared before anything can be added. The declaration follows the
        // strict form when the document uses it.
        if (ooxml::prefixOf(root).empty()) {
            root.append_attribute("xmlns:w").set_value(
                std::strcmp(root.attribute("xmlns").value(), kStrictWordNs) == 0 ? kStrictWordNs : kWordNs);
            d.w = "w:";
        } else {
            return fail(QStringLiteral("%1 不是 Word 文档（命名空间不符）").arg(d.what));
        }
    }
    // The added declaration alone does not count as a change. It is written along with the first
    // real edit.
    d.documentXml->modified = false;

    d.documentRelsPart = ooxml::relsPartOf(d.documentPart);
    if (d.package.contains(d.documentRelsPart)) {
        auto rels = d.package.readXml(d.documentRelsPart);
        if (!rels)
            return fail(rels.error());
        d.documentRels = std::move(rels.value());
        // The first internal relationship of the styles kind wins. Finding none is no error, since
        // ensureStyles() can add the part later.
        for (const auto& r : ooxml::relationshipsOf(*d.documentRels, ooxml::directoryOf(d.documentPart)))
            if (!r.external && ooxml::typeEndsWith(r.type.toUtf8().constData(), "/styles")) {
                d.stylesPart = r.target;
                break;
            }
    }
    if (!d.stylesPart.isEmpty()) {
        auto styles = d.package.readXml(d.stylesPart);
        if (!styles)
            return fail(styles.error());
        d.styles = std::move(styles.value());
    }
    return Result<Document>::success(std::move(doc));
}

int Document::paragraphCount() const { return int(childrenNamed(d->body(), "p").size()); }

QString Document::paragraphText(int k) const
{
    pugi::xml_node p = d->paragraph(k);
    return p ? paragraphTextOf(p) : QString();
}

// Replaces the whole content of the paragraph, hyperlinks and bookmarks included, and keeps its
// paragraph properties. An empty list of runs leaves an empty paragraph.
Status Document::setParagraphRuns(int k, const std::vector<Run>& runs)
{
    pugi::xml_node p = d->paragraph(k);
    if (!p)
        return d->shapeError(
            QStringLiteral("找不到第 %1 段（文档正文共 %2 段）").arg(k).arg(paragraphCount()));
    // The font family of the paragraph's first run stays with the new runs.
    pugi::xml_document keep;
    // The font element is copied to a document of its own because the original goes away with the
    // old runs below. appendRun() then copies it into each new run.
    pugi::xml_node fonts;
    if (pugi::xml_node r = p.find_child([](pugi::xml_node n) { return isNamed(n, "r"); }))
        if (pugi::xml_node rFonts = childNamed(childNamed(r, "rPr"), "rFonts"))
            fonts = keep.append_copy(rFonts);
    for (pugi::xml_node n = p.first_child(); n;) {
        // Taken before the removal, after which n can no longer lead to its neighbour.
        pugi::xml_node next = n.next_sibling();
        if (!isNamed(n, "pPr"))
            p.remove_child(n);
        n = next;
    }
    for (const Run& run : runs)
        d->appendRun(p, run.text, run.format, fonts);
    d->documentXml->modified = true;
    return Status::success();
}

int Document::tableCount() const { return int(childrenNamed(d->body(), "tbl").size()); }

// Counts the columns of the table's grid, not the cells of a row, which can differ where cells are
// merged.
int Document::tableColumnCount(int k) const
{
    pugi::xml_node tbl = d->table(k);
    return tbl ? int(childrenNamed(childNamed(tbl, "tblGrid"), "gridCol").size()) : 0;
}

int Document::tableRowCount(int k) const
{
    // The method is const for callers but changes the tree behind d: waiting rows become real
    // nodes so that they are counted.
    d->takeInPendingRows();
    pugi::xml_node tbl = d->table(k);
    return tbl ? int(childrenNamed(tbl, "tr").size()) : 0;
}

std::vector<QStringList> Document::tableText(int k) const
{
    // Reading right after appending costs parsing, so a caller adding many rows does better to
    // read once at the end.
    d->takeInPendingRows();
    std::vector<QStringList> rows;
    pugi::xml_node tbl = d->table(k);
    for (pugi::xml_node tr : childrenNamed(tbl, "tr")) {
        QStringList cells;
        for (pugi::xml_node tc : childrenNamed(tr, "tc")) {
            QStringList paragraphs;
            for (pugi::xml_node p : childrenNamed(tc, "p"))
                paragraphs.append(paragraphTextOf(p));
            // Paragraphs of a cell are joined by line feeds, so they look the same as breaks
            // within one paragraph. A number without a table gives an empty list.
            cells.append(paragraphs.join(QLatin1Char('\n')));
        }
        rows.push_back(cells);
    }
    return rows;
}

// Adds one centred row with a cell for each grid column. Fewer texts than columns leave the
// remaining cells empty, and more are refused. All checks come before the placeholder is made, so
// a refused row leaves the table unchanged.
Status Document::appendTableRow(int k, const QStringList& cells, const RunFormat& format)
{
    pugi::xml_node tbl = d->table(k);
    if (!tbl)
        return d->shapeError(
            QStringLiteral("找不到第 %1 个表格（文档共 %2 个表格）").arg(k).arg(tableCount()));
    auto grid = childrenNamed(childNamed(tbl, "tblGrid"), "gridCol");
    if (grid.empty())
        return d->shapeError(QStringLiteral("第 %1 个表格没有列定义").arg(k));
    if (cells.size() > int(grid.size()))
        return d->shapeError(
            QStringLiteral("第 %1 个表格只有 %2 列，需要 %3 列").arg(k).arg(grid.size()).arg(cells.size()));
    // The new row goes after the table's last row (behind the rows waiting
    // there), built apart and kept as its text.
    const int holder = d->pendingHolder(tbl).attribute("n").as_int();
    // The row is built outside the document, so the tree does not grow with it.
    pugi::xml_node tr = d->scratch.append_child(d->tag("tr").c_str());
    const std::string wAttr = d->tag("w");
    for (size_t i = 0; i < grid.size(); ++i) {
        pugi::xml_node tc = d->add(tr, "tc");
        pugi::xml_node tcPr = d->add(tc, "tcPr");
        pugi::xml_node tcW = d->add(tcPr, "tcW");
        const char* width = grid[i].attribute(wAttr.c_str()).value();
        // The width is copied from the grid column. Where the column has none, the cell gets "0"
        // with the type "auto", which leaves the width to Word.
        d->setVal(tcW, "w", *width ? width : "0");
        d->setVal(tcW, "type", *width ? "dxa" : "auto");
        d->setVal(d->add(tcPr, "vAlign"), "val", "center");
        // Added for empty cells as well, because a table cell must contain a paragraph for Word to
        // open the file.
        pugi::xml_node p = d->add(tc, "p");
        d->setVal(d->add(d->add(p, "pPr"), "jc"), "val", "center");
        if (int(i) < cells.size() && !cells[int(i)].isEmpty())
            d->appendRun(p, cells[int(i)], format, pugi::xml_node());
    }
    // The entry is looked up by number only now, since adding a placeholder may have moved the
    // vector's contents.
    AppendTo out(d->pendingRows[size_t(holder)]);
    // Raw format adds no indentation. UTF-8 matches what takeInPendingRows() reads back and what
    // is spliced into the written document.
    tr.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    d->scratch.remove_child(tr);
    d->documentXml->modified = true;
    return Status::success();
}

// Makes the table refer to the style named "Table Grid", which is created first when the document
// lacks it. The reference replaces any style the table had.
Status Document::setTableGridStyle(int k)
{
    pugi::xml_node tbl = d->table(k);
    if (!tbl)
        return d->shapeError(
            QStringLiteral("找不到第 %1 个表格（文档共 %2 个表格）").arg(k).arg(tableCount()));
    if (Status s = d->ensureStyles(); !s)
        return s;
    // The style named "Table Grid", whatever its id; added when missing.
    pugi::xml_node stylesRoot = d->styles->doc.document_element();
    // The styles part may use another prefix than the document, so its own is read here.
    const std::string sp = ooxml::prefixOf(stylesRoot);
    const std::string idAttr = sp + "styleId", valAttr = sp + "val";
    std::string styleId;
    bool hasTableNormal = false;
    for (pugi::xml_node s : childrenNamed(stylesRoot, "style")) {
        const char* id = s.attribute(idAttr.c_str()).value();
        if (std::strcmp(id, "TableNormal") == 0)
            hasTableNormal = true;
        // The name is compared and not the id, because ids can vary: a style with the id "a3" and
        // the name "Table Grid" is used as "a3".
        if (styleId.empty() &&
            std::strcmp(childNamed(s, "name").attribute(valAttr.c_str()).value(), "Table Grid") == 0)
            styleId = id;
    }
    if (styleId.empty()) {
        std::string xml = withPrefix(kTableGridStyle, sp);
        // The parent style is named only when it exists, as the reference would otherwise point
        // nowhere. The placeholder stands behind the name, where the format expects this element.
        std::string based =
            hasTableNormal ? "<" + sp + "basedOn " + sp + "val=\"TableNormal\"/>" : std::string();
        xml.replace(xml.find("%BASED%"), 7, based);
        if (!stylesRoot.append_buffer(xml.data(), xml.size(), ooxml::kParseOptions))
            return Status::failure(QStringLiteral("无法在 %1 中添加表格样式").arg(d->what));
        d->styles->modified = true;
        styleId = "TableGrid";
    }
    pugi::xml_node tblPr = childNamed(tbl, "tblPr");
    // Table properties have to come before the grid and the rows, and the style reference has to
    // be first among them, so both are put in front.
    if (!tblPr)
        tblPr = tbl.prepend_child(d->tag("tblPr").c_str());
    pugi::xml_node tblStyle = childNamed(tblPr, "tblStyle");
    if (!tblStyle)
        tblStyle = tblPr.prepend_child(d->tag("tblStyle").c_str());
    d->setVal(tblStyle, "val", styleId.c_str());
    d->documentXml->modified = true;
    return Status::success();
}

Status Document::save(const QString& path)
{
    const QString what = QDir::toNativeSeparators(path);
    QHash<QString, QByteArray> replaced;
    // Keys are made by partKey() so that they match the key handed to the write callback further
    // down.
    auto addIfModified = [&](const XmlPart* part, const QString& name) {
        if (part && part->modified)
            replaced.insert(ooxml::partKey(name), ooxml::serialize(part->doc));
    };
    addIfModified(d->contentTypes.get(), QStringLiteral("[Content_Types].xml"));
    // The main part has its own branch because its waiting rows must be spliced in. A plain
    // serialization would write the placeholders into the file.
    if (d->documentXml->modified)
        replaced.insert(ooxml::partKey(d->documentPart), d->documentText());
    addIfModified(d->documentRels.get(), d->documentRelsPart);
    addIfModified(d->styles.get(), d->stylesPart);
    // Called with each part's name and key. An empty result means that this document has no new
    // content for the part, while a Status reports how writing the replacement went.
    auto write = [&](ooxml::ZipWriter& writer, const QString& name,
                     const QString& key) -> std::optional<Status> {
        auto it = replaced.constFind(key);
        if (it == replaced.constEnd())
            return std::nullopt;
        return writer.add(name, *it);
    };
    // The complete package is built in memory first, so an error while building is reported before
    // the file at path is touched.
    auto bytes = d->package.build(write, {}, {d->documentRelsPart, d->stylesPart});
    if (!bytes)
        return Status::failure(QStringLiteral("无法保存到 %1：%2").arg(what, bytes.error()));
    return ooxml::savePackage(bytes.value(), path);
}

}  // namespace landuo::docx
