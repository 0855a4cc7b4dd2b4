/*
 * Gathers the input and expense records of the cumulative workbook and picks out those of one
 * accounting month. fisical_month_frm_total_summary() turns both sheets into display rows and
 * lists the months found, rows_of_month() filters them by the serial in column 0, and
 * read_month_of_total_summary() runs the two in turn for a job. Failures are reported through the
 * reporter and come back as an empty optional.
 */
#include "workbook/total_summary_months.h"

#include "records/accounting_month.h"
#include "records/sheet_names.h"
#include "workbook/summary_table.h"
#include "workbook/summary_writer.h"

#include <QDir>

#include <algorithm>

namespace landuo::workbook {

namespace {

// An index outside the row gives an empty string, so rows of differing length can be asked for the
// same column.
QString cellText(const workbook::ValueRow& row, int column)
{
    return column >= 0 && column < int(row.size()) ? row[size_t(column)].toText() : QString();
}

}  // namespace

QString accounting_month(const QString& serial)
{
    if (const auto month = records::accountingMonth(serial))
        return month->compact();
    // Used when no month can be read from the serial: its leading characters stand in, seven if it
    // has a hyphen ("ABCD-12-3" gives "ABCD-12"), otherwise six.
    return serial.contains(QLatin1Char('-')) ? serial.left(7) : serial.left(6);
}

bool serial_of_month(const QString& serial, const QString& month)
{
    const auto a = records::accountingMonth(serial);
    const auto b = records::accountingMonth(month);
    if (a && b)
        return *a == *b;
    // Unless both sides name a month, this is a plain substring test, and an empty `month` then
    // matches any serial.
    return serial.contains(month);
}

std::optional<TotalSummaryInput>
fisical_month_frm_total_summary(const QString& path, state::ProgramValues& values, Reporter& reporter)
{
    // Shared exit for the failures: two warnings, the specific one first, and between them the
    // path in the caller's `values` is cleared, so that it has to be chosen again.
    auto fail = [&](const QString& why) -> std::optional<TotalSummaryInput> {
        reporter.message(workbook::warning(800, 400,
                                           QStringLiteral("文件") + QDir::toNativeSeparators(path) + why +
                                               QStringLiteral("\n请重新指定【综合汇总文件】")));
        values.total_summary_file_path.clear();
        reporter.message(workbook::warning(
            500, 200, QStringLiteral("所选择的【综合汇总文件】不正确，发票系列号不存在！")));
        return std::nullopt;
    };
    auto read = readSummaryTables(path, {records::kInputSheet, records::kExpenseSheet});
    if (!read)
        return fail(QStringLiteral("打开失败，无法统计！"));
    TotalSummaryInput input;
    input.path = path;
    // The settlement column as row 1 of "01_进项" places it (of "03_费用" when
    // "01_进项" is blank); the rows of both sheets are read at that place.
    for (const SummaryTable& sheet : read.value())
        if (!sheet.titles.isEmpty()) {
            input.settlementColumn = sheet.settlementColumn();
            // Stops at the first sheet that has titles, even if the settlement title is not among
            // them; the second sheet is then not consulted.
            break;
        }
    if (input.settlementColumn < 0)
        return fail(QStringLiteral("缺少【结算方式】属性记录，无法统计！"));
    for (const SummaryTable& sheet : read.value()) {
        // width() counts the title row too, so short rows are filled up with "无" and rows of one
        // sheet come out equally long.
        const size_t width = size_t(sheet.width());
        for (const xlsx::LeanRow& cells : sheet.rows) {
            workbook::ValueRow row = displayRow(cells, width, sheet.date1904);
            bool header = std::any_of(row.begin(), row.end(), [](const workbook::Value& v) {
                return v.toText() == QStringLiteral("发票号码");
            });
            // A title row repeated among the records is no invoice and would otherwise add a false
            // month.
            if (header)
                continue;
            QString month = accounting_month(cellText(row, 0));
            if (!input.months.contains(month))
                input.months.append(month);
            input.rows.push_back(std::move(row));
        }
    }
    // Descending text order, which puts the latest month first where the months are written alike:
    // "202405" before "202404".
    std::sort(input.months.begin(), input.months.end(), std::greater<QString>());
    return input;
}

std::vector<workbook::ValueRow> rows_of_month(const TotalSummaryInput& input, const QString& month)
{
    std::vector<workbook::ValueRow> out;
    for (const workbook::ValueRow& row : input.rows)
        if (serial_of_month(cellText(row, 0), month))
            out.push_back(row);
    return out;
}

std::optional<MonthOfTotalSummary> read_month_of_total_summary(const QString& path, const QString& month,
                                                               JobResult& result)
{
    JobReporter reporter(result);
    state::ProgramValues values;  // the job's own: the program's paths stay as they are
    auto input = fisical_month_frm_total_summary(path, values, reporter);
    if (!input) {
        result.refuse();
        return std::nullopt;
    }
    MonthOfTotalSummary read;
    // Filtered before the next line moves `input` away; the other way round there would be no rows
    // left to search.
    read.rows = rows_of_month(*input, month);
    read.input = std::move(*input);
    return read;
}

}  // namespace landuo::workbook
