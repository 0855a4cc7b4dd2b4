/*
 * Turns the total rows of a summary workbook into the figures of a bar chart. readChartData()
 * fetches the rows of the named sheets in one call, keeps those holding the total label and
 * converts their three money cells through numberOf(). The outcome travels in the status; an
 * unreadable file or a lack of total rows is also shown through the reporter.
 */
#include "workbook/chart_data.h"

#include "core/floatfmt.h"
#include "workbook/summary_format.h"
#include "workbook/summary_writer.h"
#include "workbook/work_with_summary_file.h"

namespace landuo::workbook {

namespace {

std::optional<double> numberOf(const workbook::Value& v)
{
    // Text is parsed as well, so a total stored as text can still be charted. A value that is
    // neither gives nothing, which the caller treats as a failure and not as zero.
    if (v.isNumber())
        return v.number();
    if (v.isText())
        return floatfmt::parseNumber(v.text());
    return std::nullopt;
}

}  // namespace

bool ChartData::empty() const
{
    // Each figure is tested by itself, so 50 and -50 do not cancel out to an empty chart.
    for (const auto& group : values)
        for (double v : group)
            if (v != 0)
                return false;
    return true;
}

ChartRead readChartData(const QString& workbookPath, Reporter& reporter)
{
    ChartRead r;
    r.data.workbookPath = workbookPath;
    r.data.seriesLabels =
        QStringList {QStringLiteral("金额"), QStringLiteral("税额"), QStringLiteral("价税合计")};
    r.data.groupLabels = QStringList {QStringLiteral("进项"), QStringLiteral("销项"), QStringLiteral("费用")};

    // The inner read gets its own reporter, so its messages do not reach the caller's.
    NullReporter quiet;
    const workbook::WorkResult all = workbook::work_with_file({}, workbookPath, workbook::sheetNames(),
                                                              QStringLiteral("get_all_data"), quiet);
    if (!all.ok()) {
        reporter.message(
            workbook::warning(500, 200, QStringLiteral("汇总文件格式不正确，无法绘制统计柱状图！")));
        r.status = ChartReadStatus::Unreadable;
        return r;
    }
    std::vector<const workbook::ValueRow*> totals;
    for (const workbook::ValueRow& row : all.rows) {
        if (workbook::isTotalRow(row))
            totals.push_back(&row);
    }
    if (totals.empty()) {
        reporter.message(workbook::warning(
            500, 200,
            QStringLiteral("数据缺少合计行，无法绘制柱状图，请再次打开并重新指定【当月汇总文件】！")));
        r.status = ChartReadStatus::NoTotalRows;
        return r;
    }
    std::vector<std::array<double, 3>> sums;
    // Every total row must be numeric, even the first and those past the fourth, which are not
    // charted. One bad cell, or a row too short for a money column, ends the read with all values
    // still zero.
    for (const workbook::ValueRow* row : totals) {
        std::array<double, 3> s {};
        const int columns[3] = {workbook::ColAmount, workbook::ColTax, workbook::ColTotal};
        for (int k = 0; k < 3; ++k) {
            const auto v = columns[k] < int(row->size()) ? numberOf((*row)[columns[k]]) : std::nullopt;
            if (!v) {
                r.status = ChartReadStatus::NotANumber;
                return r;
            }
            s[k] = *v;
        }
        sums.push_back(s);
    }
    // The first sum is skipped, hence g + 1: three total rows fill groups 0 and 1 only.
    for (int g = 0; g < 3 && g + 1 < int(sums.size()); ++g)
        r.data.values[g] = sums[g + 1];
    r.status = ChartReadStatus::Ready;
    return r;
}

}  // namespace landuo::workbook
