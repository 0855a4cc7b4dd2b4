#include "pdf_editor/image_report.h"

#include <QFileInfo>

#include <cmath>

namespace landuo::pdfedit {

QString conversionReportLine(const QString& pdfPath, qint64 bytes)
{
    // bytes × 100 ÷ 1024 is exact in a double, so rounding it to the nearest
    // integer (ties to even) rounds the kilobytes exactly like a decimal round.
    const double hundredths = std::nearbyint(double(bytes) * 100.0 / 1024.0);
    QString kb = QString::number(hundredths / 100.0, 'f', 2);
    while (kb.endsWith(QLatin1Char('0')))
        kb.chop(1);
    if (kb.endsWith(QLatin1Char('.')))
        kb.chop(1);
    return QFileInfo(pdfPath).fileName() + QStringLiteral(": ") + kb + QStringLiteral("KB\n");
}

int conversionReportHeight(int fileCount) { return int(std::lround(11.0 * fileCount * 1.2 + 20.0)); }

}  // namespace landuo::pdfedit
