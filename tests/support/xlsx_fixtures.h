#pragma once
// Fixture workbooks for the xlsx layer tests: hand-written packages (exact XML, or
// deliberately broken ones), workbooks written by openpyxl, and zip inspection.

#include "tests/support/gtest_qt_print.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace landuo::xlsx::testing {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

// Writes a zip with these entries in this order (deflated; `level` 1-9).
void writeZip(const QString& path, const ZipEntries& entries, int level = 6);
// Every entry of a zip, uncompressed, by name.
std::map<QString, QByteArray> readZip(const QString& path);

// The parts of a minimal valid workbook with the given worksheets (name, XML of
// <sheetData> and what follows it inside <worksheet>), optional shared strings
// (XML of the <si> items) and styles (XML inside <styleSheet>). Extra entries
// are appended as they are.
struct PackageParts {
    std::vector<std::pair<QString, QString>> sheets;
    QString sharedStrings;  // empty: no sharedStrings part
    QString styles;         // empty: a plain styles part
    QString workbookExtra;  // inserted after <sheets> in workbook.xml
    ZipEntries extra;
};
ZipEntries packageEntries(const PackageParts& parts);
void writePackage(const QString& path, const PackageParts& parts);

// Debian's python3 when present (it has python3-openpyxl), else python3 on the PATH.
QString pythonExecutable();
// Runs python3 with `script` and `args`; its standard output. Sets *ok.
QString runPython(const QString& script, const QStringList& args, bool* ok);
// Whether python3 with openpyxl can be run.
bool haveOpenpyxl();

// Converts a workbook to CSV with LibreOffice (first sheet, UTF-8); the CSV text,
// or a null string when soffice is missing or fails (*available says which).
QString libreOfficeCsv(const QString& xlsxPath, const QString& workDir, bool* available);

}  // namespace landuo::xlsx::testing
