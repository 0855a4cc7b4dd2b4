// The window and the command line run the same job: from the same inputs they
// write the same file. Each case does a job once through the window's real
// widgets and once through landuo-cli (a separate process), then compares what
// the two wrote: PDFs byte for byte, workbooks part by part (the zip container
// stamps each part with the time of writing).
#include "manual_entry/manual_input_invoice.h"
#include "pdf_editor/pdf_merger.h"
#include "reconciliation/compare_with_platform_file.h"
#include "state/program_values.h"
#include "state/state_file.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR);

class WindowAndCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("window"));
        QDir(dir.path()).mkdir(QStringLiteral("cli"));
        landuo::state::setStateFilePath(path(QStringLiteral("supdata.dat")));
        cli({QStringLiteral("company"), QStringLiteral("云南溯源科技有限公司"),
             QStringLiteral("915300007194052520")});
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        landuo::state::setStateFilePath(QString());
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // landuo-cli in the test's folder; its exit status.
    int cli(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(LANDUO_CLI_PATH), args);
        p.waitForFinished(120000);
        lastErr = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // A month's workbook made by the batch run from real toll invoices, in two copies.
    void twoWorkbooks()
    {
        QDir(dir.path()).mkdir(QStringLiteral("inv"));
        for (const QString& name : QDir(kSamples + QStringLiteral("/invoices"))
                                       .entryList({QStringLiteral("fixtures_过路费发票_2026年1月_*.pdf")}))
            QFile::copy(kSamples + QStringLiteral("/invoices/") + name, path(QStringLiteral("inv/")) + name);
        ASSERT_EQ(cli({QStringLiteral("batch"), path(QStringLiteral("inv")), QStringLiteral("--no-rename"),
                       QStringLiteral("--no-merge")}),
                  0)
            << lastErr.toStdString();
        const QStringList books =
            QDir(path(QStringLiteral("inv"))).entryList({QStringLiteral("*发票汇总*.xlsx")});
        ASSERT_EQ(books.size(), 1);
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("inv/")) + books[0], path(QStringLiteral("inv.xlsx"))));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("inv/")) + books[0], byWindow));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("inv/")) + books[0], byCli));
    }

    // Every part of two workbooks, compared by name and content (python's zipfile).
    static void expectSameParts(const QString& a, const QString& b)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile\n"
                                "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
                                "assert a.namelist() == b.namelist(), (a.namelist(), b.namelist())\n"
                                "diff = [n for n in a.namelist() if a.read(n) != b.read(n)]\n"
                                "assert not diff, diff\n"),
                 a, b});
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString lastErr;
    // The names the reconciliation's path check asks for, one folder each.
    QString byWindow = path(QStringLiteral("window/2026-01_00_发票汇总_260120.xlsx"));
    QString byCli = path(QStringLiteral("cli/2026-01_00_发票汇总_260120.xlsx"));
};

TEST_F(WindowAndCli, ManualEntryBooksTheSameRow)
{
    twoWorkbooks();
    landuo::state::ProgramValues values;
    values.curr_summary_file_path = byWindow;
    auto* w = new landuo::manual_entry::ManualInputInvoice(values);
    w->comboBox_invoice_type->setCurrentText(QStringLiteral("电子普票"));
    w->lineEdit_inv_serial_no->setText(QStringLiteral("00112233"));
    w->lineEdit_seller_name->setText(QStringLiteral("昆明出租车公司"));
    w->lineEdit_invoice_content->setText(QStringLiteral("*运输服务*客运服务费"));
    w->lineEdit_amount->setText(QStringLiteral("100"));
    w->comboBox_tax_rate->setCurrentText(QStringLiteral("3%"));
    w->lineEdit_tax_amount->setText(QStringLiteral("3.0"));
    w->lineEdit_total_amount->setText(QStringLiteral("103.0"));
    w->dateEdit_invoice->setDate(QDate(2026, 1, 5));
    w->dateEdit_recording->setDate(QDate(2026, 1, 20));
    QTest::mouseClick(w->pushButton_save, Qt::LeftButton);

    ASSERT_EQ(cli({QStringLiteral("manual"),
                   QStringLiteral("--workbook"),
                   byCli,
                   QStringLiteral("--kind"),
                   QStringLiteral("电子普票"),
                   QStringLiteral("--number"),
                   QStringLiteral("00112233"),
                   QStringLiteral("--seller"),
                   QStringLiteral("昆明出租车公司"),
                   QStringLiteral("--content"),
                   QStringLiteral("*运输服务*客运服务费"),
                   QStringLiteral("--amount"),
                   QStringLiteral("100"),
                   QStringLiteral("--rate"),
                   QStringLiteral("3%"),
                   QStringLiteral("--tax"),
                   QStringLiteral("3.0"),
                   QStringLiteral("--total"),
                   QStringLiteral("103.0"),
                   QStringLiteral("--date"),
                   QStringLiteral("2026-01-05"),
                   QStringLiteral("--recorded"),
                   QStringLiteral("2026-01-20")}),
              0)
        << lastErr.toStdString();
    ASSERT_NE(bytes(byWindow), bytes(path(QStringLiteral("inv.xlsx"))));
    expectSameParts(byWindow, byCli);
}

TEST_F(WindowAndCli, RemarkCopyWritesTheSameWorkbook)
{
    twoWorkbooks();
    const QString exportFile = kSamples + QStringLiteral("/platform/全量发票查询导出结果-2026年1月.xlsx");
    auto* w = new landuo::reconciliation::Compare_with_platform();
    w->lineEdit_folder->setText(exportFile);
    w->lineEdit->setText(byWindow);
    QTest::mouseClick(w->pushButton_copy_remark, Qt::LeftButton);
    ASSERT_EQ(cli({QStringLiteral("remarks"), QStringLiteral("--received"), exportFile,
                   QStringLiteral("--summary"), byCli}),
              0)
        << lastErr.toStdString();
    expectSameParts(byWindow, byCli);
}

TEST_F(WindowAndCli, PdfMergeWritesTheSameBytes)
{
    const QString a = kSamples + QStringLiteral("/invoices/test_585.pdf");
    const QString b = kSamples + QStringLiteral("/invoices/test_发票1.pdf");
    landuo::test::ScriptedDialogs dialogs;
    dialogs.fileLists.enqueue({a, b});
    dialogs.files.enqueue(path(QStringLiteral("window.pdf")));
    auto* w = new PDFMergerApp();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pushButton_add_pdf")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pushButton_merge")), Qt::LeftButton);
    ASSERT_EQ(cli({QStringLiteral("pdf"), QStringLiteral("merge"), a, b, QStringLiteral("--output"),
                   path(QStringLiteral("cli.pdf"))}),
              0)
        << lastErr.toStdString();
    const QByteArray fromWindow = bytes(path(QStringLiteral("window.pdf")));
    ASSERT_FALSE(fromWindow.isEmpty());
    EXPECT_EQ(fromWindow, bytes(path(QStringLiteral("cli.pdf"))));
}

}  // namespace
