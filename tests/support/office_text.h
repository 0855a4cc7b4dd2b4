#pragma once
// LibreOffice as a reader of the documents the program writes: converts a document
// to PDF headless (soffice --convert-to pdf) and gives the PDF's text, so a test
// checks that LibreOffice opens the document and what it shows.

#include <QString>

namespace landuo::test {

// The text of every page of `document` as LibreOffice lays it out, lines joined by
// "\n" (blanks inside lines as the PDF layer reads them). Empty, with `error` set,
// when the conversion fails.
QString officePdfText(const QString& document, QString* error = nullptr);

// The same text with every blank removed, for checks that do not depend on how
// LibreOffice spaces letters.
QString compactOfficePdfText(const QString& document, QString* error = nullptr);

}  // namespace landuo::test
