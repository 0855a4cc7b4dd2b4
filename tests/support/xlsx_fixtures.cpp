/*
 * Builds xlsx files from XML fragments, reads zips back, and runs Python and LibreOffice as
 * outside programs to make or convert workbooks. writePackage() passes its parts through
 * packageEntries(), which adds the surrounding package XML, and then to writeZip(), which stores
 * the entries in the order given. The helpers that write zips or run a script or a conversion
 * record a gtest failure themselves when something goes wrong.
 */
#include "tests/support/xlsx_fixtures.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

namespace landuo::xlsx::testing {

void writeZip(const QString& path, const ZipEntries& entries, int level)
{
    // Starts from no file at all, so nothing of an earlier archive at this path can remain.
    QFile::remove(path);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr) << "cannot create " << path.toStdString();
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close(), so `entries` must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        zip_int64_t idx = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // Adding a name that the archive already holds fails here, as no overwrite flag is given.
        ASSERT_GE(idx, 0);
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(level));
    }
    // The compressing and writing happen in this call, so errors such as a full disk show up only
    // now.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

std::map<QString, QByteArray> readZip(const QString& path)
{
    std::map<QString, QByteArray> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // A file that cannot be opened gives an empty map and no test failure, the same result as an
    // archive without entries.
    if (!za)
        return out;
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(int(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        // The map sorts by name, so the order of the entries in the archive is lost; of two
        // entries with one name the later wins.
        out[QString::fromUtf8(st.name)] = data;
    }
    // Closes the archive without writing anything, which is enough after reading.
    zip_discard(za);
    return out;
}

// Collects the content types, the workbook's relationships and the sheet list side by side,
// because each sheet has to appear in all three as well as having a part of its own. The closing
// tags follow once every part is known.
ZipEntries packageEntries(const PackageParts& parts)
{
    const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    QString types =
        header +
        QStringLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    QString wbRels =
        header + QStringLiteral(
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rIdS\" Type=\"%1/styles\" Target=\"styles.xml\"/>")
                     .arg(rel);
    QString sheetsXml;
    ZipEntries sheetEntries;
    int n = 0;
    for (const auto& [name, xml] : parts.sheets) {
        // One number ties a sheet together: the first has part sheet1.xml, relationship rId1 and
        // sheetId 1. The styles and shared strings use rIdS and rIdSS, which cannot collide with
        // these.
        ++n;
        types +=
            QStringLiteral(
                "<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                .arg(n);
        // %1 occurs twice and the first arg() fills both places; the second then fills %2.
        wbRels += QStringLiteral(
                      "<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                      .arg(n)
                      .arg(rel);
        sheetsXml += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                         .arg(name.toHtmlEscaped())
                         .arg(n);
        // XML that already starts as a whole document or worksheet is stored untouched, which
        // leaves a test free to supply a broken one. Anything else, such as "<sheetData/>", is
        // wrapped. The wrapping uses a single arg() call with all values, so a "%1" inside the
        // sheet's own XML is not replaced.
        QString body = xml.startsWith(QLatin1String("<?xml")) || xml.startsWith(QLatin1String("<worksheet"))
                           ? xml
                           : header + QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">%3</worksheet>")
                                          .arg(main, rel, xml);
        // Held back so that the sheets come after the fixed parts in the archive.
        sheetEntries.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n), body.toUtf8());
    }
    // The same condition guards the part itself further down; the two must agree, or the package
    // declares a part it lacks or holds one it does not declare.
    if (!parts.sharedStrings.isEmpty()) {
        types += QStringLiteral("<Override PartName=\"/xl/sharedStrings.xml\" "
                                "ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>");
        wbRels += QStringLiteral(
                      "<Relationship Id=\"rIdSS\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>")
                      .arg(rel);
    }
    types += QStringLiteral("</Types>");
    wbRels += QStringLiteral("</Relationships>");
    // The plain styles hold a single cell format, index 0, which cells without a style attribute
    // refer to. Styles given by the caller replace all of it, so they must bring every section
    // they need.
    QString styles =
        header + QStringLiteral("<styleSheet xmlns=\"%1\">").arg(main) +
        (parts.styles.isEmpty()
             ? QStringLiteral(
                   "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                   "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
                   "patternType=\"gray125\"/></fill></fills>"
                   "<borders count=\"1\"><border/></borders>"
                   "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                   "borderId=\"0\"/></cellStyleXfs>"
                   "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                   "xfId=\"0\"/></cellXfs>")
             : parts.styles) +
        QStringLiteral("</styleSheet>");
    QString workbook =
        header + QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>%3</sheets>%4</workbook>")
                     .arg(main, rel, sheetsXml, parts.workbookExtra);
    ZipEntries out;
    out.emplace_back(QStringLiteral("[Content_Types].xml"), types.toUtf8());
    out.emplace_back(
        QStringLiteral("_rels/.rels"),
        (header + QStringLiteral(
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>"
                      "</Relationships>")
                      .arg(rel))
            .toUtf8());
    out.emplace_back(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
    out.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"), wbRels.toUtf8());
    out.emplace_back(QStringLiteral("xl/styles.xml"), styles.toUtf8());
    if (!parts.sharedStrings.isEmpty())
        out.emplace_back(
            QStringLiteral("xl/sharedStrings.xml"),
            (header + QStringLiteral("<sst xmlns=\"%1\">%2</sst>").arg(main, parts.sharedStrings)).toUtf8());
    for (auto& e : sheetEntries)
        out.push_back(e);
    // Extra parts get no content type override and no relationship from this function. A name
    // already used above makes writeZip() fail.
    for (auto& e : parts.extra)
        out.push_back(e);
    return out;
}

void writePackage(const QString& path, const PackageParts& parts) { writeZip(path, packageEntries(parts)); }

// Debian's python3 (with python3-openpyxl) before any other python3 on the PATH.
QString pythonExecutable()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

QString runPython(const QString& script, const QStringList& args, bool* ok)
{
    QProcess p;
    // With -c, the script finds `args` from sys.argv[1] on.
    p.start(pythonExecutable(), QStringList {QStringLiteral("-c"), script} + args);
    // Waits up to two minutes. A program that could not be started also returns false here, so *ok
    // covers that case too.
    bool finished = p.waitForFinished(120000);
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok)
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
    // Whatever was printed is returned even after a failure, so callers go by *ok.
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool haveOpenpyxl()
{
    QProcess p;
    p.start(pythonExecutable(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // A missing interpreter, a failed import and a timeout all give false without a test failure,
    // so a test can use this to decide on skipping.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A missing soffice sets *available to false and is no test failure; a conversion that goes wrong
// leaves it true and records one.
QString libreOfficeCsv(const QString& xlsxPath, const QString& workDir, bool* available)
{
    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    *available = !soffice.isEmpty();
    if (!*available)
        return QString();
    QString profile = workDir + QStringLiteral("/lo-profile-") + QUuid::createUuid().toString(QUuid::Id128);
    QString outDir = workDir + QStringLiteral("/csv");
    QDir().mkpath(outDir);
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
             QStringLiteral("--outdir"), outDir, xlsxPath});
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        ADD_FAILURE() << "soffice failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    // Only the last suffix is dropped: "a.b.xlsx" is looked for as "a.b.csv".
    QFile csv(outDir + QLatin1Char('/') + QFileInfo(xlsxPath).completeBaseName() + QStringLiteral(".csv"));
    // A zero exit code alone does not prove that a file was written, so a missing CSV is a failure
    // of its own.
    if (!csv.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "soffice wrote no CSV: " << p.readAllStandardOutput().toStdString();
        return QString();
    }
    const QByteArray bytes = csv.readAll();
    return QString::fromUtf8(bytes.constData(), bytes.size());  // whole, even past a NUL character
}

}  // namespace landuo::xlsx::testing
