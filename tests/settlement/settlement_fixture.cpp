/*
 * Prepares on disk what the settlement tests work on and reads workbooks back for comparison.
 * bookMonthWorkbook writes one small PDF for each invoice and runs the batch over the folder, with
 * a recogniser that looks its answer up by file name instead of reading the page; the path of the
 * finished workbook comes back through a hook. The state file has to be set and hold the own
 * company before the batch starts. Contract books bypass the batch and are written cell by cell.
 * Digests and text rows let a test compare a file before and after an action.
 */
#include "tests/settlement/settlement_fixture.h"

#include "core/reporter.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "tests/support/pdf_fixture.h"
#include "batch/batch_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <map>

namespace landuo::test {

namespace lr = landuo::recognition;
namespace lb = landuo::batch;

namespace {

// The batch hands over the path of its summary through a hook, so this class keeps it. If the hook
// is not called, the path stays empty, which bookMonthWorkbook returns as its failure value.
class QuietHooks : public lb::BatchHooks {
public:
    void showReport(const QString&) override { }
    void ownCompanyMissing() override { }
    void summaryFileChosen(const QString& p) override { path = p; }
    QString path;
};

// Builds the record from the side: a sale has the own company as seller, a purchase or an expense
// has it as buyer.
lr::FileRecognition recognised(const FixtureInvoice& inv)
{
    lr::InvoiceRecord r;
    auto t = [](const QString& s) { return lr::FieldValue::text(s); };
    const bool sale = inv.side == FixtureInvoice::Sale;
    // A purchase and an expense both name the own company as buyer, so the kind of invoice is what
    // tells them apart here.
    const QString kind =
        inv.side == FixtureInvoice::Purchase ? QStringLiteral("数电专票") : QStringLiteral("数电普票");
    const double amount = inv.amount.toDouble();
    r[lr::InvoiceRecord::Kind] = t(kind);
    r[lr::InvoiceRecord::Number] = t(inv.number);
    r[lr::InvoiceRecord::Seller] = t(sale ? kOwnName : inv.partner);
    r[lr::InvoiceRecord::Content] = t(QStringLiteral("*办公用品*打印纸(A4)"));
    r[lr::InvoiceRecord::Amount] = t(inv.amount);
    r[lr::InvoiceRecord::Rate] = t(QStringLiteral("13%"));
    // Tax and total come from the untaxed amount at 13%: 250.00 gives 32.50 and 282.50. They have
    // to agree with the fixed rate above.
    r[lr::InvoiceRecord::Tax] = t(QString::number(amount * 0.13, 'f', 2));
    r[lr::InvoiceRecord::Total] = t(QString::number(amount * 1.13, 'f', 2));
    r[lr::InvoiceRecord::Date] = t(inv.date);
    r[lr::InvoiceRecord::Buyer] = t(sale ? inv.partner : kOwnName);
    r[lr::InvoiceRecord::BuyerId] = t(sale ? QStringLiteral("91310000132211111A") : kOwnId);
    r[lr::InvoiceRecord::SellerId] = t(sale ? kOwnId : QStringLiteral("91310000132211111A"));
    r[lr::InvoiceRecord::Title] = t(QStringLiteral("电子发票（普通发票）"));
    r[lr::InvoiceRecord::Code] = t(QStringLiteral("---"));
    r[lr::InvoiceRecord::RecordingDate] = t(QStringLiteral("2024-06-06"));
    lr::FileRecognition f;
    f.outcome = lr::FileRecognition::Outcome::Record;
    f.kind = kind;
    f.record = r;
    return f;
}

}  // namespace

std::vector<FixtureInvoice> mayInvoices()
{
    // The date is left out of each entry, so the default 2024-05-20 applies. The tests rely on
    // these numbers, partners and amounts.
    return {{FixtureInvoice::Purchase, "24000001", "上海甲材料有限公司", "100.00"},
            {FixtureInvoice::Purchase, "24000002", "上海甲材料有限公司", "250.00"},
            {FixtureInvoice::Purchase, "24000003", "北京乙设备有限公司", "80.00"},
            {FixtureInvoice::Sale, "24000004", "广州丙贸易有限公司", "500.00"},
            {FixtureInvoice::Expense, "24000005", "杭州丁餐饮有限公司", "60.00"}};
}

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString bookMonthWorkbook(const QString& folder, const std::vector<FixtureInvoice>& invoices)
{
    QDir().mkpath(folder);
    // The path must be set first, since the two state calls below work on the file it names.
    state::setStateFilePath(folder + QStringLiteral("/supdata.dat"));
    NullReporter quiet;
    if (!state::ensureStateFile(quiet) ||
        !state::append_record(state::company_record(kOwnName, kOwnId), quiet))
        return QString();
    // Keyed by PDF name, so invoice numbers must differ: a repeated number would overwrite both
    // the file and its entry.
    std::map<QString, lr::FileRecognition> outcomes;
    for (const FixtureInvoice& inv : invoices) {
        const QString name = inv.number + QStringLiteral(".pdf");
        std::vector<FixturePage> pages(1);
        pages[0].runs.push_back({50, 50, name});
        if (!writeFixturePdf(folder + QLatin1Char('/') + name, pages))
            return QString();
        outcomes[name] = recognised(inv);
    }
    QuietHooks hooks;
    // The lambda refers to the local map, which therefore has to outlive read_text. A name without
    // an entry is answered as not recognised.
    lb::BatchRun batch(quiet, hooks, [&](const QString&, const QString& name, const lr::RecognitionEnv&) {
        const auto it = outcomes.find(name);
        lr::FileRecognition none;
        none.outcome = lr::FileRecognition::Outcome::NotRecognised;
        return it != outcomes.end() ? it->second : none;
    });
    lb::BatchOptions options;
    options.rename = false;
    options.merge = false;
    batch.read_text(lb::listFolder(folder), options);
    return hooks.path;
}

bool writeContractBook(const QString& path, const QString& sheet, const std::vector<ContractLine>& lines)
{
    using xlsx::Cell;
    xlsx::Workbook book = xlsx::Workbook::create();
    auto added = book.addSheet(sheet);
    if (!added)
        return false;
    xlsx::Sheet* s = added.value();
    // The prefix decides the layout: any sheet name without it gets the partner in column C, as in
    // a sales book.
    const bool purchase = sheet.startsWith(QStringLiteral("purchasing"));
    const QStringList header = {"合同日期", "合同编号", "客户",   "项目",     "规格",       "数量",
                                "单位",     "单价",     "备注",   "含税金额", "不含税金额", "税率",
                                "交货日期", "付款方式", "联系人", "电话",     "地址",       "供应商",
                                "经办人",   "审批",     "归档",   "开票"};
    for (int c = 0; c < header.size(); ++c)
        s->setText(1, c + 1, header[c]);
    // Rows and columns count from 1 and the header takes row 1, so the lines start at row 2.
    int r = 2;
    for (const ContractLine& l : lines) {
        s->setText(r, 1, l.date);
        s->setText(r, 2, l.number);
        if (!purchase)
            s->setText(r, 3, l.partner);
        s->setText(r, 4, QStringLiteral("办公用品"));
        s->setText(r, 10, l.amount);
        // J and L hold text, so the formula drops the currency sign and the percent sign:
        // "¥113.00" and "13%" give 113/(1+13/100) = 100.
        s->setFormula(
            r, 11, QStringLiteral("=VALUE(MID(J%1,2,20))/(1+VALUE(SUBSTITUTE(L%1,\"%\",\"\"))/100)").arg(r));
        s->setText(r, 12, l.rate);
        if (purchase)
            s->setText(r, 18, l.partner);
        if (!l.status.isEmpty())
            s->setText(r, 22, l.status);
        ++r;
    }
    // After the loop r is one past the last line, so one row stays blank above the total. Two
    // lines leave r at 4: the label goes to row 5 and the formula sums K2:K3.
    s->setText(r + 1, 9, QStringLiteral("合计"));
    s->setFormula(r + 1, 11, QStringLiteral("=SUM(K2:K%1)").arg(r - 1));
    return bool(book.save(path));
}

std::vector<QStringList> sheetText(const QString& path, const QString& sheet)
{
    auto book = xlsx::Workbook::open(path);
    // A missing file or sheet gives no rows, so a test's size check fails before any cell is
    // indexed.
    if (!book || !book.value().sheet(sheet))
        return {};
    return book.value().sheet(sheet)->textRows();
}

}  // namespace landuo::test
