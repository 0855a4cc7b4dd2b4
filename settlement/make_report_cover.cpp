/*
 * Collects one month's rows from the summary workbook and turns them into a Word document per
 * sheet. report_months lists the months on offer, read_data_first gathers rows, sums and the
 * company name for the chosen one, and write_to_template fills a fresh copy of the template for
 * each sheet. The passing of ReportData between the last two keeps reading and writing apart, so a
 * bad amount stops the work before a document is written.
 */
#include "settlement/make_report_cover.h"

#include "records/amount.h"
#include "docx/docx.h"
#include "records/accounting_month.h"
#include "workbook/total_summary_months.h"
#include "records/settlement_values.h"
#include "records/sheet_names.h"
#include "workbook/summary_format.h"
#include "workbook/summary_table.h"

#include <QFileInfo>

#include <algorithm>

namespace landuo::settlement {

namespace {

const QString& kSettlement = records::kSettlementColumn;

// The layout of the sheet's rows: "02_销项" has 卖方公司 and 买方公司 exchanged.
QStringList layoutOf(const QString& sheet)
{
    // Both layouts are addressed by the same positions. Because the two company titles are
    // exchanged for the sales sheet, the buyer's position yields 买方公司 for other sheets and 卖方公司
    // for that one, which ownCompanyColumn uses.
    return workbook::headerOf(sheet == records::kOutputSheet ? workbook::Output : workbook::General);
}

// The columns a report shows: 参考序号 to 发票日期.
QStringList reportColumns(const QString& sheet) { return layoutOf(sheet).mid(0, workbook::ColDate + 1); }

// The own company's column: the buyer of what was bought, the seller of what was sold.
QString ownCompanyColumn(const QString& sheet) { return layoutOf(sheet)[workbook::ColBuyer]; }

}  // namespace

Result<QStringList> report_months(const QString& summaryPath)
{
    auto read = workbook::readSummaryTables(summaryPath, {records::kGeneralSheet});
    if (!read)
        return Result<QStringList>::failure(read.error());
    const workbook::SummaryTable& sheet = read->front();
    if (sheet.titles.isEmpty() && sheet.rows.empty())
        return Result<QStringList>::failure(QStringLiteral("00_总表 是空表"));
    if (sheet.serialColumn() < 0)
        return Result<QStringList>::failure(QStringLiteral("00_总表 缺少 参考序号 列"));
    QStringList months;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const QString serial = sheet.serialText(r);
        // A serial that accountingMonth cannot read is cut by its shape. "2024-03-001" keeps seven
        // characters, "2024-03"; "202403001" has no hyphen among its first seven and is cut to
        // six, "202403".
        const auto parsed = records::accountingMonth(serial);
        QString month = parsed ? parsed->compact() : serial.left(7);
        if (!parsed && !month.contains(QLatin1Char('-')))
            month = month.left(6);
        if (!months.contains(month))
            months.append(month);
    }
    // Descending text order, which puts the newest month first as long as the months share one
    // form.
    std::sort(months.begin(), months.end(), std::greater<QString>());
    return Result<QStringList>::success(months);
}

// Fails as a whole on the first missing sheet, missing column or unreadable amount, so a caller
// never receives sums that leave a row out unnoticed.
Result<ReportData> read_data_first(const QString& sourcePath, const QStringList& sheets, const QString& month)
{
    using R = Result<ReportData>;
    auto read = workbook::readSummaryBook(sourcePath, sheets);
    if (!read)
        return R::failure(read.error());
    ReportData data;
    bool companyFound = false;
    for (const QString& name : sheets) {
        const workbook::SummaryTable* found = read->table(name);
        if (!found)
            return R::failure(QStringLiteral("文件中没有工作表“%1”").arg(name));
        const workbook::SummaryTable& sheet = *found;
        if (sheet.titles.isEmpty() && sheet.rows.empty())
            return R::failure(QStringLiteral("工作表“%1”是空的（没有表头，也没有数据行）").arg(name));
        // A sheet with its header only (a month without sales, a new
        // cumulative workbook) is a class without rows: its report shows the
        // placeholder row, and the other classes are still reported.
        const QStringList& header = sheet.titles;
        QStringList wanted = reportColumns(name);
        const bool settled = header.contains(kSettlement);
        // Appended last, so the positions before it still agree with the layout constants such as
        // ColAmount.
        if (settled)
            wanted.append(kSettlement);
        // Maps a position in `wanted` to the column where the sheet has that title. Titles may
        // therefore stand in another order in the workbook, and columns[ColAmount] still finds the
        // amount.
        std::vector<int> columns;
        for (const QString& title : wanted) {
            int c = header.indexOf(title);
            if (c < 0)
                return R::failure(QStringLiteral("工作表“%1”缺少“%2”列").arg(name, title));
            columns.push_back(c);
        }
        const int settlementColumn = settled ? header.indexOf(kSettlement) : -1;
        const int ownColumn = header.indexOf(ownCompanyColumn(name));

        // The company comes from the first sheet with rows in this month, and the longest name in
        // those rows is taken. `any` is kept apart from the name, so a sheet whose rows leave the
        // name blank still ends the search, with an empty company.
        if (!companyFound) {
            QString longest;
            bool any = false;
            for (size_t r = 0; r < sheet.rows.size(); ++r)
                if (workbook::serial_of_month(sheet.text(r, 0), month)) {
                    any = true;
                    const QString own = sheet.text(r, ownColumn);
                    if (own.size() > longest.size())
                        longest = own;
                }
            if (any) {
                data.company = longest;
                companyFound = true;
            }
        }

        SheetResult result;
        result.sheet = name;
        Decimal sums[3];
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            if (!workbook::serial_of_month(sheet.text(r, 0), month))
                continue;
            // Rows settled off the books count neither in the listed rows nor in the sums. Without
            // a settlement column there is nothing to exclude.
            if (settled && sheet.text(r, settlementColumn) == QStringLiteral("账外结算"))
                continue;
            QStringList out;
            for (int c : columns) {
                QString text = sheet.text(r, c);
                out.append(text.isEmpty() ? QStringLiteral(" ") : text);
            }
            const int amountColumns[3] = {workbook::ColAmount, workbook::ColTax, workbook::ColTotal};
            for (int i = 0; i < 3; ++i) {
                auto v = records::readAmount(
                    records::withoutCurrencySign(sheet.text(r, columns[size_t(amountColumns[i])])));
                if (!v)
                    return R::failure(
                        QStringLiteral("工作表“%1”第 %2 行的“%3”不是数字（货币符号以外还有别的字符）")
                            .arg(name)
                            .arg(sheet.rowNumbers[r])
                            .arg(wanted[amountColumns[i]]));
                // The sums take the unrounded values and are rounded once after the loop. Three
                // rows of 0.334 are shown as 0.33 each, but their total is 1.002, shown as 1.00.
                sums[i] += *v;
                // the documents show money with two decimals ("138.10", "585.00")
                out[amountColumns[i]] = records::roundedMoney(*v).toString();
            }
            result.rows.push_back(out);
        }
        result.amount = records::roundedMoney(sums[0]);
        result.tax = records::roundedMoney(sums[1]);
        result.total = records::roundedMoney(sums[2]);
        data.sheets.push_back(std::move(result));
    }
    return R::success(std::move(data));
}

std::optional<ReportPeriod> report_period(const ReportData& data)
{
    for (const SheetResult& s : data.sheets) {
        // The first sheet with a positive amount supplies the period, from the serial of its first
        // row. If no sheet has one, the result is empty and write_to_template answers NoData.
        if (s.none() || !(s.amount > Decimal()))
            continue;
        const QString serial = s.rows.front().value(0);
        ReportPeriod p;
        // All three branches aim at the same parts: a year with its hyphen and a two-digit month.
        // "202403001" reaches the last branch and gives "2024-" and "03", joined to the prefix
        // "2024-03".
        if (const auto month = records::accountingMonth(serial)) {
            p.prefix = month->prefix();
            p.yearPart = p.prefix.left(5);
            p.monthPart = p.prefix.mid(5, 2);
        } else if (serial.left(5).contains(QLatin1Char('-'))) {
            p.prefix = serial.left(7);
            p.yearPart = serial.left(5);
            p.monthPart = serial.mid(5, 2);
        } else {
            p.yearPart = serial.left(4) + QLatin1Char('-');
            p.monthPart = serial.mid(4, 2);
            p.prefix = p.yearPart + p.monthPart;
        }
        return p;
    }
    return std::nullopt;
}

QString report_file_path(const QString& folder, const QString& prefix, const QString& sheet)
{
    // For example "2024-03", "02_销项" give "2024-03_00_02_销项汇总.docx" in the folder.
    return folder + QLatin1Char('/') + prefix + QStringLiteral("_00_") + sheet + QStringLiteral("汇总.docx");
}

ReportAnswer write_to_template(const ReportData& data, const QString& company, const QString& folder,
                               const QString& templatePath, QString* prefixOut, QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return ReportAnswer::Failed;
    };
    if (!QFileInfo(templatePath).isFile())
        return ReportAnswer::TemplateMissing;
    const std::optional<ReportPeriod> period = report_period(data);
    if (!period)
        return ReportAnswer::NoData;
    // Set before the folder is checked, so the caller learns the prefix even when the answer is
    // Failed from here on.
    if (prefixOut)
        *prefixOut = period->prefix;
    if (folder.isEmpty())
        return failed(QStringLiteral("未选择工作文件夹"));
    const docx::RunFormat cellFormat {10, false, false};
    for (const SheetResult& s : data.sheets) {
        std::vector<QStringList> rows = s.rows;
        // The placeholder goes into the local copy, so `data` is left unchanged. Its eleven cells
        // fit the template's table, with zeros in the number columns, and its first cell becomes
        // "1" in the loop below.
        if (s.none())
            rows.push_back({QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"),
                            QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("/"), QStringLiteral("/")});
        // Opened anew for each sheet, since the rows appended for one must not show up in the
        // next.
        auto opened = docx::Document::open(templatePath);
        if (!opened)
            return failed(opened.error());
        docx::Document& doc = opened.value();
        // Checked before anything is filled in, because the steps below address paragraphs 1 and 2
        // and table 1 by number.
        if (doc.paragraphCount() < 2 || doc.tableColumnCount(1) < 11)
            return failed(QStringLiteral("模板 %1 的格式与要求不符：需要至少两个段落和一个十一列的表格")
                              .arg(templatePath));
        for (size_t i = 0; i < rows.size(); ++i) {
            QStringList cells = rows[i];
            // The report numbers its rows from 1 in place of the workbook's serials. The period
            // was taken from the original serials before this.
            cells[0] = QString::number(i + 1);
            if (Status st = doc.appendTableRow(1, cells, cellFormat); !st)
                return failed(st.error());
        }
        if (Status st = doc.setTableGridStyle(1); !st)
            return failed(st.error());
        auto sumText = [&](const Decimal& v) {
            return s.none() ? QStringLiteral("0") : records::roundedMoney(v).toString();
        };
        QStringList total;
        for (int i = 0; i < 11; ++i)
            total.append(QString());
        // The total row uses the same positions as the rows above it: 5 for the amount, 7 for the
        // tax and 8 for the total. The other cells stay blank.
        total[1] = QStringLiteral("合计");
        total[5] = sumText(s.amount);
        total[7] = sumText(s.tax);
        total[8] = sumText(s.total);
        if (Status st = doc.appendTableRow(1, total, {}); !st)
            return failed(st.error());
        // The heading is split after the first character behind the "02_" part, so that this
        // character gets its own format: "02_销项" gives "销" and then "项汇总".
        const QString rest = s.sheet.mid(4) + QStringLiteral("汇总") +
                             (s.sheet == QStringLiteral("03_费用") ? QStringLiteral("（普票）") : QString());
        if (Status st =
                doc.setParagraphRuns(1, {{s.sheet.mid(3, 1), {26, true, true}}, {rest, {20, true, false}}});
            !st)
            return failed(st.error());
        // Year and month are separate runs because the month has a format of its own, which is why
        // ReportPeriod carries them apart.
        if (Status st = doc.setParagraphRuns(2, {{QStringLiteral("公司："), {16, false, false}},
                                                 {company, {16, false, true}},
                                                 {QStringLiteral("        月份："), {16, false, false}},
                                                 {period->yearPart, {16, false, true}},
                                                 {period->monthPart, {20, false, true}}});
            !st)
            return failed(st.error());
        // Each document is saved before the next sheet is begun, so a later failure leaves the
        // earlier documents in the folder.
        if (Status st = doc.save(report_file_path(folder, period->prefix, s.sheet)); !st)
            return failed(st.error());
    }
    return ReportAnswer::Done;
}

}  // namespace landuo::settlement
