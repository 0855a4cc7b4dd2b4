/*
 * Screens a month's rows for goods and services unrelated to the business and writes the reviewed
 * rows back to the workbook. irrelevant_checking chains the filters: the keyword list is cut down
 * to its active entries, those are matched against the rows, and an empty outcome at either stage
 * becomes a message and nullopt, so a caller that gets a value has at least one row. The matching
 * works on rows already in memory; the workbook is reached through review_header for its header
 * and through save_irrelevant_confirmation for the write. No state is kept between calls.
 */
#include "classification/non_business_screening.h"

#include "records/amount.h"
#include "records/settlement_values.h"
#include "workbook/summary_writer.h"

#include <QLocale>

#include <cstdio>

namespace landuo::classification {

namespace {

// The screening's notices: the standard message window, 500 x 200.
Message notice(const QString& title, const QString& text)
{
    Message m = workbook::warning(500, 200, text);
    m.title = title;
    return m;
}

constexpr int kContentColumn = 4;  // "发票内容"

}  // namespace

QStringList irrelevant_record_sheets()
{
    return {QStringLiteral("00_总表"), QStringLiteral("01_进项"), QStringLiteral("03_费用")};
}

QStringList active_keywords(const NonBusinessKeywordList& list)
{
    QStringList out;
    for (const auto& entry : list)
        if (is_switched_on(entry))
            out.append(entry.first);
    return out;
}

// The keyword loop is the outer one, so the result is grouped by keyword and not in row order.
// With keywords A, B and rows r1 (holds B) and r2 (holds A and B), the result is r2, r1, r2.
std::vector<workbook::ValueRow> checking_non_business_ralated(const QStringList& keywords,
                                                              const std::vector<workbook::ValueRow>& rows)
{
    std::vector<workbook::ValueRow> out;
    for (const QString& keyword : keywords)
        for (const workbook::ValueRow& row : rows) {
            // A row may be shorter than the header: one with 4 cells ends at index 3 and has no
            // content cell, so it is passed over before index 4 is read.
            if (int(row.size()) <= kContentColumn)
                continue;
            if (row[kContentColumn].toText().contains(keyword, Qt::CaseSensitive))
                out.push_back(row);
        }
    return out;
}

std::optional<std::vector<workbook::ValueRow>>
irrelevant_checking(const NonBusinessKeywordList& list, const std::vector<workbook::ValueRow>& monthRows,
                    Reporter& reporter)
{
    const QStringList keywords = active_keywords(list);
    // Tested before the matching so that missing input gets its own message and is not reported as
    // a finished check without findings.
    if (keywords.isEmpty() || monthRows.empty()) {
        reporter.message(notice(QStringLiteral("Warning"), QStringLiteral("No Data Available!")));
        return std::nullopt;
    }
    std::vector<workbook::ValueRow> found = checking_non_business_ralated(keywords, monthRows);
    if (found.empty()) {
        reporter.message(notice(QStringLiteral("消息框"), QStringLiteral("检查结束，无发现！")));
        return std::nullopt;
    }
    return found;
}

Result<QStringList> review_header(const QString& workbookPath)
{
    workbook::WorkResult read = workbook::get_file_columns(workbookPath, {QStringLiteral("01_进项")});
    if (!read.ok())
        return Result<QStringList>::failure(QStringLiteral("cannot read the header row of 01_进项 in ") +
                                            workbookPath);
    return Result<QStringList>::success(read.columns);
}

QString review_text(const workbook::Value& value)
{
    if (value.isNumber())
        return records::amountTextShortest(records::amountOfStoredNumber(value.number()));
    return value.toText();
}

ReviewColumns review_columns(const QStringList& header)
{
    // indexOf compares whole header texts and gives the first match; a result of -1 must be ruled
    // out before it is used as a cell index.
    return {int(header.indexOf(records::kSettlementColumn)),
            int(header.indexOf(records::kSettlementDateColumn))};
}

Status save_irrelevant_confirmation(const std::vector<QStringList>& tableRows, const QString& workbookPath,
                                    Reporter& reporter)
{
    if (tableRows.empty())
        return Status::success();
    std::vector<workbook::ValueRow> rows;
    rows.reserve(tableRows.size());
    for (const QStringList& texts : tableRows) {
        workbook::ValueRow row;
        row.reserve(size_t(texts.size()));
        // An empty text becomes a default Value instead of being left out, so every later cell
        // keeps its column position. The other cells go back as text, also where review_text had
        // formatted a number.
        for (const QString& text : texts)
            row.push_back(text.isEmpty() ? workbook::Value() : workbook::Value::fromText(text));
        rows.push_back(std::move(row));
    }
    // The writer gets a reporter of its own, so the user hears of the outcome through the one
    // message chosen below from written.ok().
    NullReporter quiet;
    workbook::WorkResult written = workbook::work_with_file(rows, workbookPath, irrelevant_record_sheets(),
                                                            QStringLiteral("write_irrelevant_record"), quiet);
    if (!written.ok()) {
        const QString why = QStringLiteral("write_irrelevant_record failed on ") + workbookPath;
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        reporter.message(notice(QStringLiteral("Warning"),
                                QStringLiteral("文件保存失败！") +
                                    (written.text.isEmpty() ? QString() : QLatin1Char('\n') + written.text)));
        return Status::failure(why);
    }
    reporter.message(notice(QStringLiteral("消息框"), QStringLiteral("文件保存成功！")));
    return Status::success();
}

}  // namespace landuo::classification
