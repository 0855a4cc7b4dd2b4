// One month of the real samples through every tool, in the order a
// bookkeeper uses them: batch run; manual entry of a paper invoice and of a
// ticket without a number; the paper-invoice import; remark and item-line
// copies; another batch run with new PDFs; settlement of some rows, then the
// same rows again after a restart; the cumulative workbook; the
// reimbursement list, the screening and the three reports; the query over
// the period. Each
// step goes through the job its window calls, and after each step the books
// are checked: every booked invoice stands once in every workbook it belongs
// to, serials are unique per sheet, totals are number cells equal to their
// column's sum, every amount holds its two-decimal value, and running the
// step again changes no byte of any file.

#include "state/expense_class_dict.h"
#include "classification/non_business_screening.h"
#include "cli/command.h"
#include "manual_entry/manual_record.h"
#include "query/query_flow.h"
#include "query/summary.h"
#include "query/total_summary_reader.h"
#include "reconciliation/financial_book.h"
#include "reconciliation/paper_invoices.h"
#include "reconciliation/remarks.h"
#include "records/sheet_names.h"
#include "settlement/make_report_cover.h"
#include "settlement/reimbursement_list.h"
#include "settlement/settlement_save.h"
#include "workbook/total_summary_months.h"
#include "state/own_company.h"
#include "state/program_values.h"
#include "state/state_file.h"
#include "state/total_summary.h"
#include "workbook/total_summary_format.h"
#include "workbook/work_with_summary_file.h"
#include "xlsx/xlsx.h"

#include "tests/reconciliation/reconciliation_fixtures.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace {

namespace lt = landuo::test;
namespace lw = landuo::workbook;
namespace ls = landuo::settlement;
namespace rc = landuo::reconciliation;
using landuo::RecordingReporter;
using landuo::xlsx::Cell;

const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/");
const QString kTemplates = QStringLiteral(LANDUO_MYLIB_DIR "/");
// Toll invoices of January 2026 bought by the own company of the real export.
const QStringList kFirstPdfs = {
    QStringLiteral(
        "fixtures_过路费发票_2026年1月_361HX_PDF_91530000291993988P_0cc3d3864e9b45509efe9fd86a871edf.pdf"),
    QStringLiteral(
        "fixtures_过路费发票_2026年1月_A0381_PDF_915300007873997205_1a51f23b9e814384b84ff154aeff4072.pdf"),
    QStringLiteral("fixtures_过路费发票_2026年2月_361HX_159819ddb5244806836b9cd429c3663c.pdf")};
const QStringList kLaterPdfs = {
    QStringLiteral(
        "fixtures_过路费发票_2026年2月_A0381_PDF_3_91530100095367082F_37e7938e38a14fcf847eab6b8a92e192.pdf"),
    QStringLiteral("高速费_高速费-15X2=30_store_180d35be774adc4b1778f2c0ec629941d1037d4541dff951.pdf")};
const QStringList kAmountTitles = {QStringLiteral("金额"), QStringLiteral("税额"),
                                   QStringLiteral("价税合计")};

// Every file under the folder with its digest.
std::map<QString, QByteArray> snapshot(const QString& root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

bool isTwoDecimal(double v) { return v == std::round(v * 100) / 100; }

// The books' invariants in one workbook. `withTotals`: the month workbook
// (every sheet ends in its total row); the cumulative one has none.
void checkBook(const QString& path, bool withTotals)
{
    SCOPED_TRACE(path.toStdString());
    auto opened = landuo::xlsx::Workbook::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    const landuo::xlsx::Workbook& book = opened.value();
    std::map<QString, QSet<QString>> keysOf;
    for (const QString& name : landuo::records::sheetNames()) {
        SCOPED_TRACE(name.toStdString());
        const landuo::xlsx::Sheet* sheet = book.sheet(name);
        ASSERT_NE(sheet, nullptr);
        const QStringList header = sheet->headers();
        std::vector<int> amountColumns;
        for (const QString& t : kAmountTitles) {
            ASSERT_TRUE(header.contains(t));
            amountColumns.push_back(header.indexOf(t) + 1);
        }
        int last = sheet->lastRow();
        if (withTotals) {
            ASSERT_GE(last, 2);
            EXPECT_EQ(sheet->cell(last, 5).text(), QStringLiteral("合计："));
        }
        const int lastInvoice = withTotals ? last - 1 : last;
        QSet<QString> serials, keys;
        double sums[3] = {0, 0, 0};
        for (int r = 2; r <= lastInvoice; ++r) {
            const std::vector<Cell> row = sheet->row(r);
            const QString serial = row[0].toText();
            EXPECT_FALSE(serials.contains(serial)) << "serial twice: " << serial.toStdString();
            serials.insert(serial);
            const QString key = lw::invoiceKey(row);
            EXPECT_FALSE(keys.contains(key)) << "invoice twice: " << row[2].toText().toStdString();
            keys.insert(key);
            for (int k = 0; k < 3; ++k) {
                const Cell& c = row[size_t(amountColumns[size_t(k)] - 1)];
                ASSERT_TRUE(c.isNumber()) << "row " << r << " " << kAmountTitles[k].toStdString();
                EXPECT_TRUE(isTwoDecimal(c.number())) << QString::number(c.number(), 'g', 17).toStdString();
                sums[k] += c.number();
            }
        }
        if (withTotals) {
            for (int k = 0; k < 3; ++k) {
                const Cell total = sheet->cell(last, amountColumns[size_t(k)]);
                ASSERT_TRUE(total.isNumber()) << "total of " << kAmountTitles[k].toStdString();
                EXPECT_EQ(total.number(), std::round(sums[k] * 100) / 100) << kAmountTitles[k].toStdString();
            }
        }
        keysOf[name] = keys;
    }
    // Each invoice of a class sheet stands in the general sheet, and in one
    // class sheet at most.
    QSet<QString> classed;
    for (const QString& name : landuo::records::sheetNames().mid(1)) {
        for (const QString& key : keysOf[name]) {
            EXPECT_TRUE(keysOf[landuo::records::kGeneralSheet].contains(key)) << name.toStdString();
            EXPECT_FALSE(classed.contains(key));
            classed.insert(key);
        }
    }
}

std::vector<std::vector<Cell>> invoiceRows(const QString& path, const QString& sheetName)
{
    auto book = landuo::xlsx::Workbook::open(path);
    EXPECT_TRUE(book.ok());
    std::vector<std::vector<Cell>> out;
    const landuo::xlsx::Sheet* sheet = book.ok() ? book.value().sheet(sheetName) : nullptr;
    for (int r = 2; sheet && r <= sheet->lastRow(); ++r) {
        std::vector<Cell> row = sheet->row(r);
        if (row.size() > 4 && row[4].toText() == QStringLiteral("合计："))
            continue;
        out.push_back(std::move(row));
    }
    return out;
}

class MonthWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        folder = root + QStringLiteral("/2026-02发票");
        ASSERT_TRUE(QDir().mkpath(folder));
        landuo::state::setStateFilePath(root + QStringLiteral("/supdata.dat"));
        landuo::state::program_values() = landuo::state::ProgramValues();
        landuo::NullReporter quiet;
        ASSERT_TRUE(landuo::state::ensureStateFile(quiet).ok());
        ASSERT_TRUE(
            landuo::state::append_record(landuo::state::company_record(lt::kOwnName, lt::kOwnId), quiet)
                .ok());
    }
    void TearDown() override
    {
        landuo::state::setStateFilePath(QString());
        landuo::state::program_values() = landuo::state::ProgramValues();
        landuo::query::clear_total_summary_cache();
    }

    void addPdfs(const QStringList& names)
    {
        for (const QString& n : names)
            ASSERT_TRUE(QFile::copy(kSamples + n, folder + QLatin1Char('/') + n)) << n.toStdString();
    }

    // The batch run as the main window's button starts it.
    void batch()
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        landuo::cli::Io io {o, e};
        ASSERT_EQ(
            landuo::cli::runCommand({QStringLiteral("batch"), folder, QStringLiteral("--no-merge")}, io), 0)
            << err.toStdString();
        const QStringList books =
            QDir(folder).entryList({QStringLiteral("*发票汇总*.xlsx")}, QDir::Files, QDir::Name);
        ASSERT_EQ(books.size(), 1);
        summary = folder + QLatin1Char('/') + books.first();
    }

    // Runs the step, checks the books, runs it again and checks that no byte
    // of any file changed.
    template <class Step> void twice(const char* what, Step step)
    {
        SCOPED_TRACE(what);
        step();
        check();
        const auto before = snapshot(root);
        step();
        EXPECT_EQ(snapshot(root), before) << what << ": a second run changed a file";
    }

    void check()
    {
        if (!summary.isEmpty())
            checkBook(summary, true);
        if (!total.isEmpty() && QFile::exists(total))
            checkBook(total, false);
    }

    QStringList serialsOf(const ls::Rows& source, int count) const
    {
        QStringList out;
        for (size_t i = 1; i < source.size() && out.size() < count; ++i)
            out << ls::cellText(source[i][0]);
        return out;
    }

    lt::FixedClock clock {QDateTime(QDate(2026, 2, 20), QTime(9, 0))};
    QTemporaryDir dir;
    QString root, folder, summary, total;
};

TEST_F(MonthWalk, EveryToolKeepsTheBooksRight)
{
    // 1. The batch run over the month's PDFs; running the folder again
    //    books and renames nothing.
    addPdfs(kFirstPdfs);
    twice("batch", [&] { batch(); });
    ASSERT_EQ(invoiceRows(summary, QStringLiteral("00_总表")).size(), 3u);

    // 2. Manual entry of a paper invoice and of a railway ticket without a
    //    number. Entered again, the paper invoice is named as booked.
    namespace me = landuo::manual_entry;
    me::ManualInput paper;
    paper.kind = QStringLiteral("纸质专票");
    paper.number = QStringLiteral("01234567");
    paper.code = QStringLiteral("5300191130");
    paper.seller = QStringLiteral("昆明办公用品有限公司");
    paper.sellerId = QStringLiteral("91530100MA6KXXXX1A");
    paper.content = QStringLiteral("*办公用品*打印纸");
    paper.amount = QStringLiteral("3283.26");
    paper.rate = QStringLiteral("13%");
    paper.tax = QStringLiteral("426.82");
    paper.total = QStringLiteral("3710.08");
    paper.invoiceDate = QDate(2026, 2, 10);
    paper.buyer = lt::kOwnName;
    paper.buyerId = lt::kOwnId;
    paper.recordingDate = QDate(2026, 2, 20);
    me::ManualInput ticket = paper;
    ticket.kind = QStringLiteral("铁路车票");
    ticket.number = QStringLiteral("/");
    ticket.code = QString();
    ticket.seller = QStringLiteral("/");
    ticket.sellerId = QString();
    ticket.content = QStringLiteral("铁路：从昆明南到大理");
    ticket.amount = QStringLiteral("145.5");
    ticket.rate = QStringLiteral("9%");
    ticket.tax = QStringLiteral("12.01");
    ticket.total = QStringLiteral("145.5");
    for (const me::ManualInput& in : {paper, ticket}) {
        const me::ManualRecord record = me::collect_all_input(in);
        ASSERT_TRUE(record.valid) << in.kind.toStdString();
        RecordingReporter reporter;
        const me::Booking b =
            me::book_record(record.fields(), summary, me::sheets_for_kind(in.kind), reporter);
        ASSERT_EQ(b.outcome, me::Booking::Outcome::Saved) << b.message.text.toStdString();
    }
    check();
    const auto again = me::already_booked(me::collect_all_input(paper).fields(), summary);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->contains(QStringLiteral("已存在")));

    // 3. The paper-invoice import; a second import finds them there.
    const QString paperExport = root + QStringLiteral("/全量发票查询导出结果-纸质.xlsx");
    lt::PlatformInvoice imported;
    imported.code = QStringLiteral("5300191130");
    imported.number = QStringLiteral("00000102");
    imported.kind = QStringLiteral("增值税专用发票");
    imported.seller = QStringLiteral("专票公司");
    imported.amount = 10531.61 - 1211.61;
    imported.tax = 1211.61;
    imported.total = 10531.61;
    imported.issued = QStringLiteral("2026-02-09 09:08:07");
    lt::writeExport(paperExport, {imported});
    twice("paper import", [&] {
        RecordingReporter reporter;
        rc::add_paper_vat_to_sum_file({paperExport, summary, QString()}, reporter);
    });
    ASSERT_EQ(invoiceRows(summary, QStringLiteral("01_进项")).size(), 2u);

    // 4. Remarks from the real export, item lines into the FinancialBook.
    const QString received = root + QStringLiteral("/全量发票查询导出结果-2026年1月.xlsx");
    ASSERT_TRUE(QFile::copy(lt::realExportPath(), received));
    twice("remarks", [&] {
        RecordingReporter reporter;
        ASSERT_TRUE(rc::add_remark_info_from_platform({received, summary, QString()}, reporter).has_value());
    });
    const QString financialBook = root + QStringLiteral("/财务记录簿.xlsx");
    lt::writeFinancialBook(financialBook);
    const QString issued = root + QStringLiteral("/全量发票查询导出结果-开具.xlsx");  // no sale this month
    lt::writeExport(issued, {});
    twice("item lines", [&] {
        RecordingReporter reporter;
        const rc::BrowserText out =
            rc::add_details_into_financial_book(financialBook, {paperExport, summary, issued}, reporter);
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(out.lines.last(), QStringLiteral("======== 复制完成！ ========"));
    });

    // 5. Another batch run with new PDFs books below the remark column.
    addPdfs(kLaterPdfs);
    const size_t before = invoiceRows(summary, QStringLiteral("00_总表")).size();
    twice("second batch", [&] { batch(); });
    EXPECT_EQ(invoiceRows(summary, QStringLiteral("00_总表")).size(), before + 2);

    // 6. Settlement into the cumulative workbook made from the month file,
    //    then the same rows again after a restart.
    total = lw::derivedTotalSummaryPath(summary);
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(summary, total).ok());
    {
        RecordingReporter quiet;
        ASSERT_TRUE(landuo::state::remember_total_summary_path(total, quiet).ok());
    }
    const auto settle = [&] {
        for (const auto& [sheet, method] :
             {std::pair<QString, QString>(QStringLiteral("03_费用"), "现金已付"),
              std::pair<QString, QString>(QStringLiteral("01_进项"), "公账已付")}) {
            auto source = ls::load_month_sheet(summary, sheet);
            ASSERT_TRUE(source.ok()) << source.error().toStdString();
            const ls::Rows rows =
                ls::rows_to_save(source.value(), serialsOf(source.value(), 3), method, QDate(2026, 2, 20));
            const ls::SaveOutcome out = ls::save_rows(rows, total, sheet);
            EXPECT_NE(out.kind, ls::SaveOutcome::Kind::Failed) << out.reason.toStdString();
        }
    };
    settle();
    check();
    {
        const auto settled = snapshot(root);
        landuo::state::program_values() = landuo::state::ProgramValues();  // a restart
        ASSERT_TRUE(lw::loadStoredTotalSummaryPath().ok());
        EXPECT_EQ(landuo::state::program_values().total_summary_file_path, total);
        settle();
        EXPECT_EQ(snapshot(root), settled) << "settling the same rows again changed a file";
    }
    ASSERT_EQ(invoiceRows(total, QStringLiteral("03_费用")).size(), 3u);

    // 7. The reimbursement list from the cumulative workbook.
    landuo::state::ProgramValues values;
    RecordingReporter reporter;
    const auto input = lw::fisical_month_frm_total_summary(total, values, reporter);
    ASSERT_TRUE(input.has_value());
    ASSERT_TRUE(input->months.contains(QStringLiteral("202602")));
    const auto monthRows = lw::rows_of_month(*input, QStringLiteral("202602"));
    const auto sorted = ls::sorting_data(landuo::state::read_the_dct(), monthRows, input->settlementColumn);
    ASSERT_TRUE(sorted.ok()) << sorted.error().toStdString();
    ASSERT_TRUE(sorted.value().has_value());
    ASSERT_TRUE(ls::write_to_table(QStringLiteral("202602"), sorted.value()->categoryLines, root,
                                   ls::recording_date_text(QDate(2026, 2, 20)), sorted.value()->numberLines,
                                   sorted.value()->company,
                                   kTemplates + QStringLiteral("std_template_b.docx"))
                    .ok());
    EXPECT_TRUE(QFile::exists(ls::reimbursement_file_path(root, QStringLiteral("202602"))));
    // 8. The screening: the toll fees are marked as settled off the books;
    //    the reports leave them out.
    {
        const auto input = lw::fisical_month_frm_total_summary(total, values, reporter);
        ASSERT_TRUE(input.has_value());
        const auto found = landuo::classification::irrelevant_checking(
            {{QStringLiteral("通行费"), QStringLiteral("on")}},
            lw::rows_of_month(*input, QStringLiteral("202602")), reporter);
        ASSERT_TRUE(found.has_value());
        {
            const auto header = landuo::classification::review_header(total);
            ASSERT_TRUE(header.ok());
            const int settlement = landuo::classification::review_columns(header.value()).settlement;
            ASSERT_GE(settlement, 0);
            std::vector<QStringList> table;
            for (const lw::ValueRow& row : *found) {
                QStringList texts;
                for (const lw::Value& v : row)
                    texts << landuo::classification::review_text(v);
                texts[settlement] = landuo::classification::kOffTheBooks;
                table.push_back(texts);
            }
            ASSERT_TRUE(landuo::classification::save_irrelevant_confirmation(table, total, reporter).ok());
            check();
        }
    }

    const QStringList classes = {QStringLiteral("01_进项"), QStringLiteral("02_销项"),
                                 QStringLiteral("03_费用")};
    const auto data = ls::read_data_first(total, classes, QStringLiteral("202602"));
    ASSERT_TRUE(data.ok()) << data.error().toStdString();  // 02_销项 holds no row: its report says so
    QString prefix, error;
    ASSERT_EQ(ls::write_to_template(data.value(), data.value().company, root,
                                    kTemplates + QStringLiteral("std_template_a.docx"), &prefix, &error),
              ls::ReportAnswer::Done)
        << error.toStdString();
    EXPECT_EQ(prefix, QStringLiteral("2026-02"));
    for (const QString& c : classes)
        EXPECT_TRUE(QFile::exists(ls::report_file_path(root, prefix, c))) << c.toStdString();
    check();

    // 10. The query over the period: its totals are the sums of the booked rows.
    landuo::query::clear_total_summary_cache();
    auto sheets = landuo::query::read_total_summary_sheets(total, classes);
    ASSERT_TRUE(sheets.ok()) << sheets.error().toStdString();
    const landuo::query::Prepared prepared = landuo::query::preprocess_data(
        sheets.value(), QStringLiteral("20260101"), QStringLiteral("20260331"));
    for (const landuo::query::SheetTable& t : prepared.tables) {
        SCOPED_TRACE(t.name.toStdString());
        const int column = t.table.column(QStringLiteral("价税合计"));
        ASSERT_GE(column, 0);
        double queried = 0;
        for (size_t r = 0; r < t.table.rows.size(); ++r)
            queried += landuo::query::read_amount(t.table.at(r, column)).toDouble();
        double booked = 0;
        const auto rows = invoiceRows(total, t.name);
        const int bookedColumn = 8;
        for (const auto& row : rows)
            booked += row[bookedColumn].number();
        EXPECT_EQ(std::round(queried * 100), std::round(booked * 100));
        EXPECT_EQ(t.table.rows.size(), rows.size());
    }
}

}  // namespace
