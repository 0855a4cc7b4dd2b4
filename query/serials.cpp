/*
 * Brings reference serials to a form whose first six characters are year and month, then selects
 * rows by those characters. unify_reference_number has to run before filter_reference_numbers,
 * because the filter takes the prefix as it stands and a raw "2024-4_12" would give "2024-4". Both
 * return a new table and leave their input as it was.
 */
#include "query/serials.h"

namespace landuo::query {

static bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    // Only the ASCII digits count; other Unicode digits, such as full-width ones, are rejected.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString unify_serial(const QString& serial)
{
    const QString s = serial.trimmed();
    const int dash = s.indexOf(QLatin1Char('-'));
    if (dash >= 0 && s.contains(QLatin1Char('_'))) {
        const QString year = s.left(dash);
        const QString rest = s.mid(dash + 1);
        const int underscore = rest.indexOf(QLatin1Char('_'));
        if (underscore < 0)  // the only "_" stands before the "-"
            return QString();
        const QString month = rest.left(underscore);
        const QString sequence = rest.mid(underscore + 1);
        // For "2024-4_12" the parts are "2024", "4" and "12", giving "2024" + "04" + "0012". Year
        // and month are cut to their width, but a sequence longer than four characters stays
        // whole.
        return year.left(4).rightJustified(4, QLatin1Char('0')) +
               month.left(2).rightJustified(2, QLatin1Char('0')) +
               sequence.rightJustified(4, QLatin1Char('0'));
    }
    if (allDigits(s))
        return s.rightJustified(10, QLatin1Char('0'));
    return QString();
}

Table unify_reference_number(const Table& table, int* missing)
{
    Table out = table;
    int n = 0;
    const int col = out.column(QStringLiteral("参考序号"));
    for (Row& r : out.rows) {
        QString unified;
        // toText lets a serial stored as a number be unified like one stored as text.
        if (col >= 0 && size_t(col) < r.size())
            unified = unify_serial(r[size_t(col)].toText());
        // Without the serial column every row counts as missing.
        if (unified.isEmpty())
            ++n;
        if (col >= 0) {
            // A short row is widened to all columns before the cell is written.
            if (size_t(col) >= r.size())
                r.resize(size_t(out.columns.size()));
            r[size_t(col)] = unified.isEmpty() ? Value() : Value::text(unified);
        }
    }
    if (missing)
        *missing = n;
    return out;
}

Table filter_reference_numbers(const Table& table, const QString& start, const QString& end)
{
    Table out;
    out.columns = table.columns;
    out.columns.append(QStringLiteral("prefix"));
    const int col = table.column(QStringLiteral("参考序号"));
    const QString from = start.left(6);
    const QString to = end.left(6);
    for (const Row& r : table.rows) {
        // The row index comes from the address of r within the vector, so the loop must run over
        // references, not copies.
        const QString serial = col >= 0 ? table.at(size_t(&r - table.rows.data()), col).toText() : QString();
        if (serial.isEmpty())
            continue;
        const QString prefix = serial.left(6);
        // Text order equals month order here because both sides are year and month with leading
        // zeros: "202312" < "202404".
        if (from <= prefix && prefix <= to) {
            Row kept = r;
            // After the resize the last cell belongs to the "prefix" column, even in a row that
            // was short.
            kept.resize(size_t(out.columns.size()));
            kept.back() = Value::text(prefix);
            out.rows.push_back(std::move(kept));
        }
    }
    return out;
}

}  // namespace landuo::query
