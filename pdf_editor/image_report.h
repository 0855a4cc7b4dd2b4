#pragma once
// The PDF editor's report on images turned into PDF pages.

#include <QString>

namespace landuo::pdfedit {

// One line of the conversion report: "<pdf file name>: <size>KB\n", the size
// in kilobytes rounded to two decimals in its shortest form.
QString conversionReportLine(const QString& pdfPath, qint64 bytes);

// Height of the report window for `fileCount` listed images:
// 11 × count × 1.2 + 20, rounded (33 for one file, 86 for five).
int conversionReportHeight(int fileCount);

}  // namespace landuo::pdfedit
