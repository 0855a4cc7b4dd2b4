#pragma once
// The figures of the statistics chart: the three money totals (金额, 税额,
// 价税合计) of "01_进项", "02_销项" and "03_费用", taken from the total rows of
// a SummaryWorkbook.

#include "core/reporter.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace landuo::workbook {

// values[group][series]: groups 进项, 销项, 费用; series 金额, 税额, 价税合计.
struct ChartData {
    std::array<std::array<double, 3>, 3> values {};
    QStringList seriesLabels;  // "金额", "税额", "价税合计"
    QStringList groupLabels;   // "进项", "销项", "费用"
    QString workbookPath;      // the workbook charted
    // True when every figure is 0: no invoice of the workbook is an input,
    // output or expense of the own company.
    bool empty() const;
};

enum class ChartReadStatus {
    Ready,
    Unreadable,   // "汇总文件格式不正确，无法绘制统计柱状图！" was shown
    NoTotalRows,  // "数据缺少合计行，…" was shown
    NotANumber,   // a total is no number: nothing shown
};

struct ChartRead {
    ChartReadStatus status = ChartReadStatus::Unreadable;
    ChartData data;
};

// Reads the four sheets through get_all_data and collects their total rows in
// sheet order; the first (that of "00_总表") is dropped and the next three
// give the groups. A workbook with fewer total rows leaves the missing groups
// at zero; further total rows are not shown.
ChartRead readChartData(const QString& workbookPath, Reporter& reporter);

}  // namespace landuo::workbook
