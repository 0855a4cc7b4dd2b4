// The docx layer on our own templates: filling, reading back (the layer and
// LibreOffice), the parts it leaves alone, and damaged or foreign files.
#include "docx/docx.h"
#include "ooxml/package.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/office_text.h"
#include "xlsx/xlsx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace landuo;

namespace {

// LANDUO_MYLIB_DIR has to be a macro holding a string literal, because the "/" is joined to it at
// compile time.
QString templatePath(const char* name)
{
    return QStringLiteral(LANDUO_MYLIB_DIR "/") + QString::fromUtf8(name);
}

// A file that can't be opened gives an empty array, the same as an empty file, so a caller that
// needs to tell them apart must check for it.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT returns only from the function it stands in, so after a failed open the test is marked
// failed but the caller goes on with its next statement. The QFile closes on return, so the bytes
// are on disk before the caller opens the path again.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every part of a package with its uncompressed bytes.
std::map<QString, QByteArray> parts(const QString& path)
{
    std::map<QString, QByteArray> out;
    ooxml::Package package(QStringLiteral("Word"));
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which doesn't compile in a
    // function that returns a map.
    EXPECT_TRUE(package.open(path));
    for (int i = 0; i < package.zip().count(); ++i)
        out[package.zip().name(i)] = package.readPart(package.zip().name(i)).value();
    return out;
}

// Returns a value, so it can only use EXPECT, which records the failure and goes on. The error
// text is evaluated only when the check fails, so a document that opened is never asked for its
// error. The document is moved out of the result, not copied.
docx::Document openOrDie(const QString& path)
{
    auto doc = docx::Document::open(path);
    EXPECT_TRUE(doc) << doc.error().toStdString();
    return std::move(doc).value();
}

}  // namespace

TEST(Docx, TemplatesHaveTheShapeTheDocumentsNeed)
{
    docx::Document a = openOrDie(templatePath("std_template_a.docx"));
    EXPECT_GE(a.paragraphCount(), 2);
    // Fatal, because the lines below read table 1. Tables are counted from 1, while the rows in
    // tableText() are an ordinary vector counted from 0, so tableText(1)[0] is the first row of
    // the first table.
    ASSERT_GE(a.tableCount(), 1);
    EXPECT_EQ(a.tableColumnCount(1), 11);
    // The template holds its heading row and nothing else, so the first appended row lands at
    // index 1.
    EXPECT_EQ(a.tableText(1).size(), 1u);
    // value(10) is the eleventh and last column. On a shorter row it gives an empty string, so a
    // changed template fails the comparison instead of reading out of range.
    EXPECT_EQ(a.tableText(1)[0].value(10), QStringLiteral("结算方式"));

    docx::Document b = openOrDie(templatePath("std_template_b.docx"));
    EXPECT_GE(b.paragraphCount(), 4);
    ASSERT_GE(b.tableCount(), 2);
    // The tests below build on these two widths: short rows are expected back filled up to six
    // cells in table 1 and three in table 2.
    EXPECT_EQ(b.tableColumnCount(1), 6);
    EXPECT_EQ(b.tableColumnCount(2), 3);
    EXPECT_EQ(b.tableText(2)[0], (QStringList {"序号", "费用类别", "发票号码"}));
}

TEST(Docx, FilledCopyReadsBackAndKeepsEveryOtherPart)
{
    QTemporaryDir dir;
    const QString source = templatePath("std_template_b.docx");
    // Taken before the document is opened, so the comparison after save() also catches a change
    // made by opening or editing.
    const QByteArray before = fileBytes(source);
    docx::Document doc = openOrDie(source);
    // The two runs differ only in their last flag. Read back, the paragraph is their texts joined
    // with nothing between them.
    ASSERT_TRUE(doc.setParagraphRuns(2, {{"财务月份：", {14, true, false}}, {"2024-05", {14, true, true}}}));
    // Document text is the text itself: a literal "_x0041_" stays, a
    // character XML cannot hold is dropped.
    ASSERT_TRUE(doc.setParagraphRuns(
        3, {{QStringLiteral("  上海岚朵  科技 & <有限> 公司_x0041_") + QChar(0x01) + QStringLiteral("部"),
             {}}}));
    ASSERT_TRUE(doc.appendTableRow(1, {"1", "交通费", "2", "份", "150.00", "无专票, 含费50.0元"},
                                   {11, false, false}));
    // Three cells for six columns: the row is accepted and reads back with three empty cells at
    // the end.
    ASSERT_TRUE(doc.appendTableRow(1, {"", "合计", "2"}, {12, true, false}));
    ASSERT_TRUE(doc.setTableGridStyle(1));
    ASSERT_TRUE(doc.setTableGridStyle(1));  // once is enough; twice changes nothing more
    const QString out = dir.filePath("filled.docx");
    ASSERT_TRUE(doc.save(out));
    EXPECT_EQ(fileBytes(source), before) << "the template stays as it was";

    docx::Document back = openOrDie(out);
    EXPECT_EQ(back.paragraphText(2), QStringLiteral("财务月份：2024-05"));
    EXPECT_EQ(back.paragraphText(3), QStringLiteral("  上海岚朵  科技 & <有限> 公司_x0041_部"));
    auto rows = back.tableText(1);
    // The heading row and the two appended ones. Fatal, because rows[1] and rows[2] are indexed
    // next.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (QStringList {"1", "交通费", "2", "份", "150.00", "无专票, 含费50.0元"}));
    EXPECT_EQ(rows[2], (QStringList {"", "合计", "2", "", "", ""}));

    // The equal sizes and the loop together show that no part was added, lost or renamed. A name
    // absent from the new package makes newParts[name] insert an empty value, which then differs
    // from the old bytes. Only the two parts that the edits touch are left out.
    auto oldParts = parts(source), newParts = parts(out);
    ASSERT_EQ(oldParts.size(), newParts.size());
    for (const auto& [name, bytes] : oldParts) {
        if (name == "word/document.xml" || name == "word/styles.xml")
            continue;
        EXPECT_EQ(newParts[name], bytes) << name.toStdString();
    }
    const QString styles = QString::fromUtf8(newParts["word/styles.xml"]);
    // Exactly one definition, although the style was set twice above.
    EXPECT_EQ(styles.count(QStringLiteral("w:styleId=\"TableGrid\"")), 1);
    // These checks look for literal markup, so a writer that emits the same meaning with other
    // quoting or spacing fails them too.
    const QString body = QString::fromUtf8(newParts["word/document.xml"]);
    EXPECT_TRUE(body.contains(QStringLiteral("<w:tblStyle w:val=\"TableGrid\"/>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:sz w:val=\"28\"/>")));  // 14 pt
    EXPECT_TRUE(body.contains(QStringLiteral("<w:u w:val=\"single\"/>")));

    QString error;
    const QString text = test::compactOfficePdfText(out, &error);
    ASSERT_FALSE(text.isEmpty()) << error.toStdString();
    // The expected texts are written without spaces, to match the compacted PDF text: the company
    // name was filled in with spaces around its words and is looked for here without them.
    for (const char* expected :
         {"财务月份：2024-05", "上海岚朵科技&<有限>公司_x0041_部", "交通费", "无专票,含费50.0元", "合计"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Rows appended to two tables in turn, read back between appends and after
// saving: each table keeps its rows in order, texts as given.
TEST(Docx, AppendedRowsKeepTheirTablesAndOrderThroughReadsAndSaves)
{
    QTemporaryDir dir;
    docx::Document doc = openOrDie(templatePath("std_template_b.docx"));
    // Starts from the rows the template already holds, so the comparisons cover the heading rows
    // as well. Table n is kept at index n - 1.
    std::vector<QStringList> expected[2] = {doc.tableText(1), doc.tableText(2)};
    // Appends to the document and to the expected rows together. Short rows are padded here as
    // they should read back: {"4", "合计"} in table 1 becomes six cells, the last four empty. The
    // ASSERT leaves only the lambda, so a refused row isn't added to the expectation.
    const auto append = [&](int table, const QStringList& cells) {
        ASSERT_TRUE(doc.appendTableRow(table, cells, {10, false, false}));
        QStringList full = cells;
        while (full.size() < doc.tableColumnCount(table))
            full.append(QString());
        expected[table - 1].push_back(full);
    };
    // Going back and forth between the tables would show rows landing in the wrong one. The cells
    // carry what is easily lost on the way through XML: markup characters, spaces at both ends and
    // a line break inside a cell.
    for (int i = 1; i <= 3; ++i) {
        append(1, {QString::number(i), QStringLiteral("交通费 & <停车>"), QStringLiteral("  2  ")});
        append(2, {QString::number(i), QStringLiteral("办公费"), QStringLiteral("2431\n0001")});
    }
    EXPECT_EQ(doc.tableText(1), expected[0]);  // read while rows wait
    EXPECT_EQ(doc.tableRowCount(2), int(expected[1].size()));
    append(1, {"4", QStringLiteral("合计")});  // and appended after reading
    append(2, {"4", QStringLiteral("物料及其它")});
    const QString first = dir.filePath("first.docx"), second = dir.filePath("second.docx");
    ASSERT_TRUE(doc.save(first));
    // Saving doesn't end the editing: this row belongs to the second file only.
    append(1, {"5", QStringLiteral("保存之后")});
    ASSERT_TRUE(doc.save(second));

    for (const QString& path : {first, second}) {
        SCOPED_TRACE(path.toStdString());
        docx::Document back = openOrDie(path);
        // The first file was saved before row 5 was added, so its expectation is one row shorter.
        // Table 2 wasn't touched between the saves and is the same in both.
        std::vector<QStringList> table1 = expected[0];
        if (path == first)
            table1.pop_back();
        EXPECT_EQ(back.tableText(1), table1);
        EXPECT_EQ(back.tableText(2), expected[1]);
        EXPECT_FALSE(parts(path)["word/document.xml"].contains("landuo")) << "no trace of the waiting rows";
    }
}

TEST(Docx, TemplateOfAnotherShapeIsRefusedWithoutWriting)
{
    docx::Document doc = openOrDie(templatePath("std_template_a.docx"));
    Status s = doc.setParagraphRuns(9, {{"x", {}}});
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.error().contains(QStringLiteral("格式与要求不符"))) << s.error().toStdString();
    EXPECT_FALSE(doc.appendTableRow(2, {"x"}, {}));
    // One cell more than the eleven columns of this template's table. Short rows are padded, but
    // long ones must be refused, not cut.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append("x");
    EXPECT_FALSE(doc.appendTableRow(1, twelve, {}));
    EXPECT_FALSE(doc.setTableGridStyle(3));

    QTemporaryDir dir;
    const QString target = dir.filePath("kept.docx");
    writeBytes(target, "old");
    // save() isn't expected to create missing folders.
    EXPECT_FALSE(doc.save(dir.filePath("no/such/folder/x.docx")));
    // On POSIX systems a rename over a read-only file succeeds when its folder is writable, so a
    // save that replaces the file in that way still has to respect the target's own permission.
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    EXPECT_FALSE(doc.save(target));
    EXPECT_EQ(fileBytes(target), QByteArray("old"));
    // Made writable again so that the temporary folder can be removed; Windows doesn't delete
    // read-only files.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(Docx, DamagedAndForeignFilesGetAClearMessage)
{
    QTemporaryDir dir;
    const QByteArray good = fileBytes(templatePath("std_template_b.docx"));
    writeBytes(dir.filePath("text.docx"), "这不是文档");
    // A zip keeps its directory at the end, so the first half still begins like a package but has
    // lost the list of its parts.
    writeBytes(dir.filePath("cut.docx"), good.left(good.size() / 2));
    writeBytes(dir.filePath("empty.docx"), QByteArray());
    // A sound package under a .docx name: neither the extension nor the zip gives it away, only
    // the parts inside.
    auto book = xlsx::Workbook::create();
    ASSERT_TRUE(book.addSheet("Sheet1"));
    ASSERT_TRUE(book.save(dir.filePath("book.docx")));

    // Each expected text is a fragment of the message. For the cut file only the word "Word" is
    // required, so the exact wording stays open there.
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"missing.docx", "不存在"}, {"text.docx", "不是有效的 Word 文件"}, {"cut.docx", "Word"},
        {"empty.docx", "空文件"},   {"book.docx", "不是 Word 文档"},
    };
    for (const Case& c : cases) {
        auto doc = docx::Document::open(dir.filePath(c.file));
        ASSERT_FALSE(doc) << c.file;
        EXPECT_TRUE(doc.error().contains(QString::fromUtf8(c.expected)))
            << c.file << ": " << doc.error().toStdString();
        // The message shows the path with the platform's separators, so the expected path is
        // converted too; otherwise this would fail on Windows.
        EXPECT_TRUE(doc.error().contains(QDir::toNativeSeparators(dir.filePath(c.file))))
            << doc.error().toStdString();
    }
}

TEST(Docx, TableGridStyleIsAddedToADocumentWithoutStyles)
{
    // A minimal document as other programs write it: no styles part at all.
    QTemporaryDir dir;
    ooxml::ZipWriter writer;
    ASSERT_TRUE(
        writer.add("[Content_Types].xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" "
                   "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/word/document.xml\" "
                   "ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"));
    ASSERT_TRUE(writer.add("_rels/.rels",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
    // The table has no w:tblPr, the element that holds a table's style, and the package has no
    // relationships part for the document. Setting the style therefore has to create both as well
    // as the styles part.
    ASSERT_TRUE(writer.add("word/document.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                           "<w:p><w:r><w:t>标题</w:t></w:r></w:p>"
                           "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
                           "<w:tr><w:tc><w:p><w:r><w:t>甲</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>乙</"
                           "w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                           "<w:p/></w:body></w:document>"));
    auto bytes = writer.finish();
    ASSERT_TRUE(bytes);
    const QString path = dir.filePath("bare.docx");
    writeBytes(path, bytes.value());

    docx::Document doc = openOrDie(path);
    ASSERT_TRUE(doc.appendTableRow(1, {"丙", "丁"}, {10, false, false}));
    ASSERT_TRUE(doc.setTableGridStyle(1));
    // Saved over the file it was opened from, unlike the template tests, which write to a new
    // path.
    ASSERT_TRUE(doc.save(path));
    auto saved = parts(path);
    // count() doesn't insert, whereas saved["..."] would create an empty entry and hide that the
    // part is absent. The three checks below belong together: the part itself, the relationship
    // that leads to it and its content type.
    ASSERT_TRUE(saved.count("word/styles.xml"));
    EXPECT_TRUE(saved["word/styles.xml"].contains("Table Grid"));
    EXPECT_TRUE(saved["word/_rels/document.xml.rels"].contains("styles.xml"));
    EXPECT_TRUE(saved["[Content_Types].xml"].contains("/word/styles.xml"));
    EXPECT_EQ(openOrDie(path).tableText(1).back(), (QStringList {"丙", "丁"}));
    QString error;
    const QString text = test::compactOfficePdfText(path, &error);
    EXPECT_TRUE(text.contains(QStringLiteral("丙"))) << error.toStdString() << text.toStdString();
}
