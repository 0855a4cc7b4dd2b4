#include "tests/reconciliation/reconciliation_fixtures.h"

#include "core/reporter.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "tests/support/pdf_fixture.h"
#include "batch/batch_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace landuo::test {

using xlsx::Cell;

QString realExportPath()
{
    // LANDUO_SAMPLES_DIR has to expand to a string literal, since QStringLiteral accepts nothing
    // else. The file is a shared sample, so tests may read it but must not write to it.
    return QStringLiteral(LANDUO_SAMPLES_DIR) +
           QStringLiteral("/platform/全量发票查询导出结果-2026年1月.xlsx");
}

namespace {

// An empty string becomes a default cell instead of a text cell without characters, so a blank
// field in a fixture looks like an untouched cell.
Cell text(const QString& t) { return t.isEmpty() ? Cell() : Cell::fromText(t); }
Cell num(double v) { return Cell::fromNumber(v); }

// Blank entries still take a place in the row. Dropping them would shift the later columns to the
// left, away from their titles.
std::vector<Cell> textCells(const QStringList& texts)
{
    std::vector<Cell> cells;
    for (const QString& t : texts)
        cells.push_back(text(t));
    return cells;
}

}  // namespace

// The ASSERT macros return from this function alone. After a failure the caller goes on, possibly
// without a file at the path, so the first failure reported is the one to look at.
void writeExport(const QString& path, const std::vector<PlatformInvoice>& invoices,
                 const ExportOptions& options)
{
    // The same title is used in both sheets, so an export never mixes the two spellings.
    const QString digitalTitle =
        options.oldDigitalTitle ? QStringLiteral("数电票号码") : QStringLiteral("数电发票号码");
    xlsx::Workbook book = xlsx::Workbook::create();
    // Holds the name of the sheet written last, which is passed on when the next one is added. It
    // stays empty if the item sheet is left out.
    QString previous;
    if (options.withItemSheet) {
        xlsx::Sheet* items = book.addSheet(QStringLiteral("信息汇总表")).value();
        ASSERT_TRUE(
            items
                ->setRow(1, textCells({"序号",         "发票代码",     "发票号码",     digitalTitle,
                                       "销方识别号",   "销方名称",     "购方识别号",   "购买方名称",
                                       "开票日期",     "税收分类编码", "特定业务类型", "货物或应税劳务名称",
                                       "规格型号",     "单位",         "数量",         "单价",
                                       "金额",         "税率",         "税额",         "价税合计",
                                       "发票来源",     "发票票种",     "发票状态",     "是否正数发票",
                                       "发票风险等级", "开票人",       "备注"}))
                .ok());
        // Row 1 holds the titles, so data starts at row 2 and the serial number is r - 1. The
        // counter runs over items, not invoices: an invoice with two items takes rows 2 and 3 with
        // serials 1 and 2, and repeats its invoice fields in both.
        int r = 2;
        for (const PlatformInvoice& inv : invoices) {
            for (const PlatformItem& it : inv.items) {
                // The cells have to follow the order of the 27 titles above, because nothing but
                // the position ties a value to its column. Price, amount, tax and total are number
                // cells; quantity and rate are text.
                std::vector<Cell> row = {text(QString::number(r - 1)),
                                         text(inv.code),
                                         text(inv.number),
                                         text(inv.digital),
                                         text(inv.sellerId),
                                         text(inv.seller),
                                         text(inv.buyerId),
                                         text(inv.buyer),
                                         text(inv.issued),
                                         text(QStringLiteral("1060201070000000000")),
                                         text(QString()),
                                         text(it.name),
                                         it.model.isEmpty() ? Cell() : text(it.model),
                                         text(it.unit),
                                         text(it.quantity),
                                         num(it.price),
                                         num(it.amount),
                                         text(it.rate),
                                         num(it.tax),
                                         num(it.total),
                                         text(QStringLiteral("电子发票服务平台")),
                                         text(inv.kind),
                                         text(inv.status),
                                         text(QStringLiteral("是")),
                                         text(QStringLiteral("正常")),
                                         text(QStringLiteral("张三")),
                                         inv.remark.isEmpty() ? Cell() : text(inv.remark)};
                ASSERT_TRUE(items->setRow(r++, row).ok());
            }
        }
        previous = items->name();
    }
    if (options.withBasicSheet) {
        xlsx::Sheet* basic = book.addSheet(QStringLiteral("发票基础信息"), previous).value();
        ASSERT_TRUE(basic
                        ->setRow(1, textCells({"序号", "发票代码", "发票号码", digitalTitle, "销方识别号",
                                               "销方名称", "购方识别号", "购买方名称", "开票日期", "金额",
                                               "税额", "价税合计", "发票来源", "发票票种", "发票状态",
                                               "是否正数发票", "发票风险等级", "开票人", "备注"}))
                        .ok());
        // Here a row stands for a whole invoice. Its amounts come from the invoice's own fields
        // and are not summed from the items: an invoice with two default items still shows 100
        // here while its item rows add up to 200, unless the test sets both.
        int r = 2;
        double amounts = 0, taxes = 0;
        for (const PlatformInvoice& inv : invoices) {
            std::vector<Cell> row = {text(QString::number(r - 1)),
                                     text(inv.code),
                                     text(inv.number),
                                     text(inv.digital),
                                     text(inv.sellerId),
                                     text(inv.seller),
                                     text(inv.buyerId),
                                     text(inv.buyer),
                                     text(inv.issued),
                                     num(inv.amount),
                                     num(inv.tax),
                                     num(inv.total),
                                     text(QStringLiteral("电子发票服务平台")),
                                     text(inv.kind),
                                     text(inv.status),
                                     text(QStringLiteral("是")),
                                     text(QStringLiteral("正常")),
                                     text(QStringLiteral("张三")),
                                     inv.remark.isEmpty() ? Cell() : text(inv.remark)};
            ASSERT_TRUE(basic->setRow(r++, row).ok());
            amounts += inv.amount;
            taxes += inv.tax;
        }
        if (options.totalRow) {
            // Indexes 9 and 10 are the amount and tax columns of this sheet. The twelfth cell,
            // under the total including tax, stays blank. After the loop r is the first free row,
            // so an export without invoices gets its total row in row 2, with zeros.
            std::vector<Cell> total(12);
            total[0] = text(QStringLiteral("合计行"));
            total[9] = num(amounts);
            total[10] = num(taxes);
            ASSERT_TRUE(basic->setRow(r, total).ok());
        }
    }
    ASSERT_TRUE(book.save(path).ok());
}

records::InvoiceRecord invoiceRecord(const QString& kind, const QString& number, const QString& seller,
                                     const QString& amount, const QString& tax, const QString& total)
{
    records::InvoiceRecord r;
    auto t = [](const QString& s) { return records::FieldValue::text(s); };
    using F = records::InvoiceRecord;
    r[F::Kind] = t(kind);
    r[F::Number] = t(number);
    r[F::Seller] = t(seller);
    r[F::Content] = t(QStringLiteral("*经营租赁*通行费"));
    r[F::Amount] = t(amount);
    r[F::Rate] = t(QStringLiteral("13%"));
    r[F::Tax] = t(tax);
    r[F::Total] = t(total);
    r[F::Date] = t(QStringLiteral("2026-01-12"));
    r[F::Buyer] = t(kOwnName);
    r[F::BuyerId] = t(kOwnId);
    r[F::SellerId] = t(QStringLiteral("91530000291993988P"));
    r[F::Title] = t(QStringLiteral("电子发票（普通发票）"));
    r[F::Code] = t(QStringLiteral("---"));
    r[F::RecordingDate] = t(QStringLiteral("2026-01-20"));
    return r;
}

namespace {

class QuietHooks : public batch::BatchHooks {
public:
    void showReport(const QString&) override { }
    // The helper below registers the own company before the run, so this call means the setup went
    // wrong and fails the test.
    void ownCompanyMissing() override { ADD_FAILURE() << "no own company"; }
    // Keeps the path for the caller, as this hook is where the batch run tells which summary it
    // wrote.
    void summaryFileChosen(const QString& p) override { summary = p; }
    QString summary;
};

}  // namespace

// EXPECT is used throughout because ASSERT can't be used in a function that returns a value. A
// failed step therefore doesn't stop the run.
QString summaryByBatchRun(const QString& folder, const std::vector<records::InvoiceRecord>& records)
{
    EXPECT_TRUE(QDir().mkpath(folder));
    // The path must be set before the two calls below, which create the state file and add the own
    // company to it. Folders with the same parent share one state file, so a second call in the
    // same test works on the existing one.
    state::setStateFilePath(QFileInfo(folder).absolutePath() + QStringLiteral("/supdata.dat"));
    NullReporter quiet;
    EXPECT_TRUE(state::ensureStateFile(quiet).ok());
    EXPECT_TRUE(state::append_record(state::company_record(kOwnName, kOwnId), quiet).ok());

    std::map<QString, recognition::FileRecognition> outcomes;
    for (size_t i = 0; i < records.size(); ++i) {
        // Numbers are padded to three digits, so the first record becomes 001.pdf and the tenth
        // 010.pdf, and sorting by name keeps the order of the records.
        const QString name = QStringLiteral("%1.pdf").arg(i + 1, 3, 10, QLatin1Char('0'));
        FixturePage page;
        page.runs.push_back({50, 50, name});
        EXPECT_TRUE(writeFixturePdf(folder + QLatin1Char('/') + name, {page}).ok());
        recognition::FileRecognition f;
        f.outcome = recognition::FileRecognition::Outcome::Record;
        f.kind = records[i][records::InvoiceRecord::Kind].asText();
        f.record = records[i];
        outcomes[name] = f;
    }
    RecordingReporter reporter;
    QuietHooks hooks;
    // The recogniser ignores the PDF's content and looks up the prepared answer by file name. A
    // name that wasn't written above makes at() throw. The lambda holds the map by reference, so
    // the map has to outlive the run.
    batch::BatchRun run(reporter, hooks,
                        [&](const QString&, const QString& name, const recognition::RecognitionEnv&) {
                            return outcomes.at(name);
                        });
    batch::BatchOptions options;
    options.rename = false;
    options.merge = false;
    run.read_text(batch::listFolder(folder), options);
    // Replaces the path set above, so that later code isn't left pointing into the caller's
    // temporary folder.
    state::setStateFilePath(QString());
    EXPECT_FALSE(hooks.summary.isEmpty());
    return hooks.summary;
}

std::vector<QStringList> sheetText(const QString& path, const QString& sheet)
{
    auto book = xlsx::Workbook::open(path);
    EXPECT_TRUE(book.ok()) << book.error().toStdString();
    // A workbook that doesn't open is a test failure, but a missing sheet only gives an empty
    // result. Callers should check the size where the sheet might be absent.
    if (!book.ok() || !book->sheet(sheet))
        return {};
    return book->sheet(sheet)->textRows();
}

std::vector<std::vector<Cell>> sheetCells(const QString& path, const QString& sheet)
{
    auto book = xlsx::Workbook::open(path);
    EXPECT_TRUE(book.ok()) << book.error().toStdString();
    if (!book.ok() || !book->sheet(sheet))
        return {};
    return book->sheet(sheet)->rows();
}

void writeFinancialBook(const QString& path, bool withSalesSheet)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    const std::vector<Cell> header =
        textCells({"参考序号", "发票种类", "发票号码", "公司", "货物或应税劳务名称", "规格型号", "单位",
                   "数量", "单价", "金额", "税率", "税额", "价税合计", "发票日期"});
    QStringList names = {QStringLiteral("汇总"), QStringLiteral("VAT_Special_Buy")};
    if (withSalesSheet)
        names << QStringLiteral("VAT_Special_Sales");
    QString previous;
    for (const QString& name : names) {
        xlsx::Sheet* s = book.addSheet(name, previous).value();
        previous = name;
        if (name == QStringLiteral("汇总")) {
            ASSERT_TRUE(s->setText(1, 1, QStringLiteral("进项金额")).ok());
            // Cell B1 refers to a sheet that is only added in the next round of the loop. It sums
            // column J, the amounts of the purchases, and lets a test see whether formulas outlive
            // a save.
            ASSERT_TRUE(s->setFormula(1, 2, QStringLiteral("SUM(VAT_Special_Buy!J:J)")).ok());
            continue;
        }
        ASSERT_TRUE(s->setRow(1, header).ok());
        // These eight texts fill columns A to H, with a blank model in F, and the pushes below
        // continue with I. The formulas depend on this: J2 is the amount 10, L2 the tax 1.3 and M2
        // the total 11.3. A column added or removed here would break the references.
        std::vector<Cell> earlier = textCells(
            {"2025120001", "数电专票", "25532000000000000001", "旧公司", "*旧*货物", "", "个", "1"});
        earlier.push_back(num(10));
        earlier.push_back(num(10));
        earlier.push_back(text(QStringLiteral("13%")));
        earlier.push_back(Cell::fromFormula(QStringLiteral("J2*0.13")));
        earlier.push_back(Cell::fromFormula(QStringLiteral("J2+L2")));
        earlier.push_back(text(QStringLiteral("2025-12-01")));
        ASSERT_TRUE(s->setRow(2, earlier).ok());
    }
    ASSERT_TRUE(book.save(path).ok());
}

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace landuo::test
