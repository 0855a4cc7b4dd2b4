// The batch run over a folder holding invoices as PDF, OFD and XML: each
// invoice is booked once, its other forms are listed and renamed with it, the
// merged PDF takes the PDF form or else draws the OFD's page (its text
// searchable), and an XML-only invoice is reported as not merged.
#include "tests/forms/ofd_fixture.h"
#include "tests/recognition/invoice_pages.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include "pdf/pdf_text.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "batch/batch_run.h"
#include "workbook/summary_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace landuo;

namespace {

class Hooks : public batch::BatchHooks {
public:
    void showReport(const QString& r) override { report = r; }
    void ownCompanyMissing() override { }
    QString report;
};

class FormsBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/六月发票");
        ASSERT_TRUE(QDir().mkpath(folder));
        state::setStateFilePath(dir.path() + QStringLiteral("/supdata.dat"));
        NullReporter quiet;
        ASSERT_TRUE(state::ensureStateFile(quiet).ok());
        ASSERT_TRUE(state::append_record(state::company_record(invoice.buyer, invoice.buyerId), quiet).ok());
    }
    void TearDown() override { state::setStateFilePath(QString()); }

    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    test::FixedClock clock {QDateTime(QDate(2025, 10, 20), QTime(9, 0))};
    QTemporaryDir dir;
    QString folder;
    test::DigitalInvoice invoice;
};

}  // namespace

TEST_F(FormsBatch, OneInvoiceInThreeFormsIsBookedOnce)
{
    // The same fully digital invoice as PDF, OFD (its page and CustomData) and
    // XML; beside it an invoice only in OFD and one only in XML.
    const test::FixturePage page = test::digitalPage(invoice);
    ASSERT_TRUE(test::writeFixturePdf(folder + QStringLiteral("/茶饮.pdf"), {page}).ok());
    test::OfdFixture ofd;
    ofd.pages = {page};
    ofd.customData = {{QStringLiteral("发票号码"), invoice.number},
                      {QStringLiteral("合计金额"), invoice.amount},
                      {QStringLiteral("合计税额"), invoice.tax}};
    ASSERT_TRUE(test::writeFixtureOfd(folder + QStringLiteral("/茶饮.ofd"), ofd).ok());
    QFile xml(folder + QStringLiteral("/茶饮.xml"));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(test::einvoiceXml("<SellerName>" + invoice.seller.toUtf8() + "</SellerName>",
                                invoice.number.toUtf8()));
    xml.close();
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/ofdrw_ofdrw-converter_src_test_resources_1.ofd"),
                    folder + QStringLiteral("/餐费.ofd")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(LANDUO_SAMPLES_DIR
                                   "/einvoice-xml/安元科技股份有限公司_26322000004478296111_20670.00.xml"),
                    folder + QStringLiteral("/服务费.xml")));

    const batch::FolderListing listing = batch::listFolder(folder);
    EXPECT_EQ(listing.pdfs.size(), 1);
    EXPECT_EQ(listing.otherForms.size(), 4);
    NullReporter reporter;
    Hooks hooks;
    batch::BatchRun run(reporter, hooks);
    run.read_text(listing, batch::BatchOptions());

    const auto book = workbook::openSummaryFile(run.summaryfilename());
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book->general.rows.size(), 3u) << hooks.report.toStdString();
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("原PDF数量：1\n原OFD数量：2\n原XML数量：2\n")))
        << hooks.report.toStdString();
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("同一发票的其他格式文件数量：2")))
        << hooks.report.toStdString();
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("本批次重复票数量：0"))) << hooks.report.toStdString();

    // Every form of the booked invoice under one name with its own extension.
    const QStringList names = files();
    QStringList teaForms;
    for (const QString& n : names)
        if (n.contains(QStringLiteral("广州灵感之茶")))
            teaForms << n;
    ASSERT_EQ(teaForms.size(), 3) << names.join(' ').toStdString();
    const QString base = QFileInfo(teaForms[0]).completeBaseName();
    for (const QString& n : teaForms)
        EXPECT_EQ(QFileInfo(n).completeBaseName(), base);

    // The merged PDF: the PDF form's page and the OFD-only invoice's page; the
    // XML-only invoice is reported as not merged.
    ASSERT_TRUE(run.lists().merged) << hooks.report.toStdString();
    const QString merged = folder + QLatin1Char('/') + run.lists().mergedFileName;
    const auto pages = pdf::pageCount(merged);
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(pages.value(), 2);
    // Booked by seller: the OFD-only invoice (兰溪…) comes before the PDF (广州…).
    const auto ofdPage = pdf::readFirstPageText(merged);
    ASSERT_TRUE(ofdPage.ok());
    const QString text = ofdPage->lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("83089647"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("兰溪市悦济舫餐厅"))) << text.toStdString();
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("未合并（仅有XML格式，没有版式页面）：")))
        << hooks.report.toStdString();
    EXPECT_EQ(run.lists().notMerged.size(), 1);

    // A second run books nothing again.
    batch::BatchRun again(reporter, hooks);
    again.read_text(batch::listFolder(folder), batch::BatchOptions());
    const auto after = workbook::openSummaryFile(run.summaryfilename());
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->general.rows.size(), 3u) << hooks.report.toStdString();
}

TEST_F(FormsBatch, OfdWhoseCodeDisagreesIsNeitherBookedRenamedNorMerged)
{
    // A real OFD invoice whose QR code says 501.68 where its fields say 510.68,
    // beside a real one whose code agrees.
    const QString issued = QString::fromUtf8(test::kSample83089647Code);
    QFile altered(folder + QStringLiteral("/餐费.ofd"));
    ASSERT_TRUE(altered.open(QIODevice::WriteOnly));
    altered.write(
        test::withCodeImage(QStringLiteral(LANDUO_SAMPLES_DIR "/") + QString::fromUtf8(test::kSample83089647),
                            QString::fromUtf8(test::kSample83089647Media),
                            QString(issued).replace(QStringLiteral("510.68"), QStringLiteral("501.68"))));
    altered.close();
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/ofdrw_ofdrw-layout_src_test_resources_keyword2.ofd"),
        folder + QStringLiteral("/刻章.ofd")));

    NullReporter reporter;
    Hooks hooks;
    batch::BatchRun run(reporter, hooks);
    batch::BatchOptions options;
    options.rename = true;
    options.merge = true;
    run.read_text(batch::listFolder(folder), options);

    const auto book = workbook::openSummaryFile(run.summaryfilename());
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book->general.rows.size(), 1u) << hooks.report.toStdString();
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("二维码与票面不符，未录入、未改名、未合并：1份\n"
                                                     "  餐费.ofd\n"
                                                     "    金额：票面 510.68，二维码 501.68")))
        << hooks.report.toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/餐费.ofd")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/刻章.ofd")));
    ASSERT_TRUE(run.lists().merged) << hooks.report.toStdString();
    const auto merged = pdf::pageCount(folder + QLatin1Char('/') + run.lists().mergedFileName);
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(merged.value(), 1);
}
