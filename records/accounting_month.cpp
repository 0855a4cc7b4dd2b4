#include "records/accounting_month.h"

#include <QRegularExpression>

namespace landuo::records {

QString AccountingMonth::compact() const
{
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString AccountingMonth::prefix() const
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

std::optional<AccountingMonth> accountingMonth(const QString& text)
{
    // Year, "-", one or two month digits, then "_" or the end; or six or
    // more digits of which the first six are the year and the month.
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{1,2})(?:_|$)"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})\\d*$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = dashed.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    AccountingMonth out;
    out.year = m.captured(1).toInt();
    out.month = m.captured(2).toInt();
    if (out.month < 1 || out.month > 12)
        return std::nullopt;
    return out;
}

}  // namespace landuo::records
