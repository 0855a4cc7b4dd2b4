/*
 * Builds the surroundings of the manual entry tests: a state file with the own company in a
 * temporary folder, and summary workbooks written by the batch code. For each workbook it writes
 * one small PDF per invoice and keeps the record that PDF stands for in a map under its file name.
 * The batch run gets a recogniser that looks the record up in that map, and the path of the
 * workbook comes back through a hook. The state file path is shared by the whole process, so it is
 * set before each test and reset after it.
 */
#include "tests/manual_entry/manual_fixture.h"

#include "state/own_company.h"
#include "state/state_file.h"
#include "tests/support/pdf_fixture.h"
#include "batch/batch_run.h"

#include <QDir>
#include <QFile>

#include <iostream>
#include <map>

namespace landuo::test {

namespace {

namespace lr = landuo::recognition;
namespace lb = landuo::batch;

// The rate is fixed at 13%, so callers have to pass amounts that fit it: 200.50 gives 26.065,
// rounded to 26.07, and a total of 226.57. The recording date is the day the clock is pinned to.
lr::InvoiceRecord invoice(const QString& kind, const QString& number, const QString& buyer,
                          const QString& buyerId, const QString& amount, const QString& tax,
                          const QString& total)
{
    lr::InvoiceRecord r;
    auto t = [](const QString& s) { return lr::FieldValue::text(s); };
    r[lr::InvoiceRecord::Kind] = t(kind);
    r[lr::InvoiceRecord::Number] = t(number);
    r[lr::InvoiceRecord::Seller] = t(QStringLiteral("上海晨光文具有限公司"));
    r[lr::InvoiceRecord::Content] = t(QStringLiteral("*办公用品*打印纸A4"));
    r[lr::InvoiceRecord::Amount] = t(amount);
    r[lr::InvoiceRecord::Rate] = t(QStringLiteral("13%"));
    r[lr::InvoiceRecord::Tax] = t(tax);
    r[lr::InvoiceRecord::Total] = t(total);
    r[lr::InvoiceRecord::Date] = t(QStringLiteral("2024-05-06"));
    r[lr::InvoiceRecord::Buyer] = t(buyer);
    r[lr::InvoiceRecord::BuyerId] = t(buyerId);
    r[lr::InvoiceRecord::SellerId] = t(QStringLiteral("91310000132211111A"));
    r[lr::InvoiceRecord::Title] = t(QStringLiteral("电子发票（普通发票）"));
    r[lr::InvoiceRecord::Code] = t(QStringLiteral("---"));
    r[lr::InvoiceRecord::RecordingDate] = t(QStringLiteral("2024-06-06"));
    return r;
}

// Carries the workbook's path out of the batch run. A run that finds no own company fails the
// test, since SetUp has put one into the state file.
class Hooks : public lb::BatchHooks {
public:
    void showReport(const QString&) override { }
    void ownCompanyMissing() override { ADD_FAILURE() << "no own company"; }
    void summaryFileChosen(const QString& p) override { workbook = p; }
    QString workbook;
};

}  // namespace

void ManualEntryFixture::SetUp()
{
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    ASSERT_TRUE(dir.isValid());
    // LANDUO_KEEP_TEST_FILES=1 keeps the workbooks (to open them in LibreOffice or Excel).
    if (qEnvironmentVariableIntValue("LANDUO_KEEP_TEST_FILES") == 1) {
        dir.setAutoRemove(false);
        std::cout << "test files kept in " << dir.path().toStdString() << std::endl;
    }
    // Has to come before the two calls below, which would otherwise work on whichever state file
    // is current.
    state::setStateFilePath(dir.filePath(QStringLiteral("supdata.dat")));
    NullReporter quiet;
    ASSERT_TRUE(state::ensureStateFile(quiet).ok());
    ASSERT_TRUE(state::append_record(state::company_record(kOwnName, kOwnId), quiet).ok());
}

void ManualEntryFixture::TearDown() { state::setStateFilePath(QString()); }

QString ManualEntryFixture::batchWorkbook(int expenses, int purchases)
{
    // The counter gives 发票1, 发票2 and so on, so a second workbook in the same test doesn't pick up
    // the PDFs of the first.
    const QString folder = dir.filePath(QStringLiteral("发票%1").arg(++folders_));
    EXPECT_TRUE(QDir().mkpath(folder));
    std::map<QString, lr::FileRecognition> outcomes;
    auto add = [&](const QString& name, const lr::InvoiceRecord& r) {
        FixturePage page;
        page.runs.push_back({50, 50, name});
        EXPECT_TRUE(writeFixturePdf(folder + QLatin1Char('/') + name, {page}).ok());
        lr::FileRecognition f;
        f.outcome = lr::FileRecognition::Outcome::Record;
        f.kind = r[lr::InvoiceRecord::Kind].asText();
        f.record = r;
        outcomes[name] = f;
    };
    // Numbers count from 100 here and from 500 for the purchases, so they stay distinct for up to
    // 400 expenses.
    for (int i = 0; i < expenses; ++i)
        add(QStringLiteral("e%1.pdf").arg(i),
            invoice(QStringLiteral("数电普票"), QStringLiteral("2444200000000%1").arg(100 + i), kOwnName,
                    kOwnId, QStringLiteral("100.00"), QStringLiteral("13.00"), QStringLiteral("113.00")));
    for (int i = 0; i < purchases; ++i)
        add(QStringLiteral("p%1.pdf").arg(i),
            invoice(QStringLiteral("数电专票"), QStringLiteral("2444200000000%1").arg(500 + i), kOwnName,
                    kOwnId, QStringLiteral("200.50"), QStringLiteral("26.07"), QStringLiteral("226.57")));

    RecordingReporter reporter;
    Hooks hooks;
    // at() throws for a file without an entry, so a stray file can't pass as an invoice. The map
    // is captured by reference and must outlive the run.
    lb::BatchRun run(reporter, hooks, [&](const QString&, const QString& name, const lr::RecognitionEnv&) {
        return outcomes.at(name);
    });
    run.read_text(lb::listFolder(folder), lb::BatchOptions {false, false});
    // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
    // returns a value.
    EXPECT_EQ(run.lastSaveResult(), lb::SaveResult::Success);
    EXPECT_FALSE(hooks.workbook.isEmpty());
    return hooks.workbook;
}

xlsx::Workbook ManualEntryFixture::open(const QString& path) const
{
    auto wb = xlsx::Workbook::open(path);
    EXPECT_TRUE(wb.ok()) << path.toStdString();
    return std::move(wb).value();
}

// A file that can't be opened gives an empty array and no test failure of its own.
QByteArray ManualEntryFixture::bytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace landuo::test
