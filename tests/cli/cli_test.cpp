// landuo-cli: the recognise command's JSON lines and the exit status.
#include "tests/support/gtest_qt_print.h"

#include "cli/command.h"
#include "tests/support/pdf_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder comes in as a macro from the build and is joined to the literal at compile time, so
// the tests do not depend on the working directory.
const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/");

// What one call left behind: the standard output split into lines, the error output as one text.
struct CliRun {
    int status;
    QStringList out;
    QString err;
};

// Runs the command inside the test process with strings in place of the console, so no program has
// to be started.
CliRun recognise(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    landuo::cli::Io io {o, e};
    const int status = landuo::cli::runCommand(QStringList {QStringLiteral("recognise")} + args, io);
    // The streams may still hold text, so both are flushed before the strings behind them are
    // read.
    o.flush();
    e.flush();
    // Dropping empty parts removes the piece after the final line break, so the size of out is the
    // number of lines printed.
    return {status, out.split('\n', Qt::SkipEmptyParts), err};
}

// A line that does not parse is recorded as a failure and gives an empty object, so the caller's
// lookups then fail too instead of crashing.
QJsonObject json(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

TEST(CliRecognise, OneCompactObjectPerFileInOrder)
{
    const QString invoice = kSamples + "frontend_build-tmp_test.pdf";
    const QString missing = QStringLiteral("/no/such/file.pdf");
    const QString trip = kSamples + "fp_api_new_files_592263136104457807_uploads_0b52e09a_17.14元-"
                                    "2025年10月07日18时40分腾讯出行行程单-.pdf";
    // An older ordinary invoice whose buyer line lacks its colon: the rules err.
    QTemporaryDir dir;
    const QString erring = dir.filePath(QStringLiteral("erring.pdf"));
    landuo::test::FixturePage page;
    page.runs = {landuo::test::TextRun {40, 30, QStringLiteral("浙江增值税电子普通发票"), 16},
                 landuo::test::TextRun {40, 80, QStringLiteral("名 称 电子科技大学"), 9}};
    ASSERT_TRUE(landuo::test::writeFixturePdf(erring, {page}).ok());
    // One file for each outcome: record, cannot_read, not_recognised and error. The status is
    // still 0, because a file that gives no record is a result and not a failed command.
    const CliRun run = recognise({invoice, missing, trip, erring});
    EXPECT_EQ(run.status, 0);
    // Guards the indexing of run.out below.
    ASSERT_EQ(run.out.size(), 4);

    const QJsonObject record = json(run.out[0]);
    EXPECT_EQ(record.value("file").toString(), invoice);
    EXPECT_EQ(record.value("outcome").toString(), "record");
    EXPECT_FALSE(record.contains("pages"));
    EXPECT_FALSE(record.contains("error"));
    const QJsonObject fields = record.value("record").toObject();
    EXPECT_EQ(fields.size(), 15);
    EXPECT_EQ(fields.value("发票种类").toString(), "数电普票");
    EXPECT_EQ(fields.value("发票号码").toString(), "25447000001115703415");
    EXPECT_EQ(fields.value("价税合计").toString(), "50.00");
    EXPECT_EQ(fields.value("金额").toString(), "47.17");
    EXPECT_TRUE(fields.contains("录入日期"));
    // The line itself keeps the members and the record's fields in column order.
    const QString line = run.out[0];
    EXPECT_TRUE(line.startsWith(QStringLiteral("{\"file\":")));
    EXPECT_LT(line.indexOf(QStringLiteral("\"outcome\"")), line.indexOf(QStringLiteral("\"record\"")));
    EXPECT_LT(line.indexOf(QStringLiteral("\"发票种类\"")), line.indexOf(QStringLiteral("\"发票号码\"")));
    EXPECT_LT(line.indexOf(QStringLiteral("\"价税合计\"")), line.indexOf(QStringLiteral("\"发票日期\"")));
    EXPECT_LT(line.indexOf(QStringLiteral("\"发票代码\"")), line.indexOf(QStringLiteral("\"录入日期\"")));

    EXPECT_EQ(json(run.out[1]).value("outcome").toString(), "cannot_read");
    EXPECT_EQ(json(run.out[1]).value("file").toString(), missing);
    EXPECT_FALSE(json(run.out[1]).contains("record"));
    EXPECT_EQ(json(run.out[2]).value("outcome").toString(), "not_recognised");
    const QJsonObject error = json(run.out[3]);
    EXPECT_EQ(error.value("outcome").toString(), "error");
    EXPECT_FALSE(error.value("error").toString().isEmpty());
    EXPECT_FALSE(error.contains("record"));
}

TEST(CliRecognise, NumbersStayNumbers)
{
    // A rate that was never found is the number 0.
    const CliRun run = recognise(
        {kSamples + "高速费_高速费-15X2=30_store_180d35be774adc4b1778f2c0ec629941d1037d4541dff951.pdf"});
    ASSERT_EQ(run.out.size(), 1);
    const QJsonObject fields = json(run.out[0]).value("record").toObject();
    EXPECT_TRUE(fields.value("税率").isDouble());
    EXPECT_EQ(fields.value("税率").toDouble(), 0.0);
}

TEST(CliRecognise, NoFileIsBadUsage)
{
    const CliRun run = recognise({});
    // Bad usage leaves the standard output empty, so a program reading the JSON lines gets none,
    // and the hint goes to the error output.
    EXPECT_EQ(run.status, landuo::cli::kBadUsage);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("landuo-cli help recognise"));
}

TEST(CliRecognise, JsonIsOneObjectWithEveryInvoice)
{
    // "--json" is an option wherever it stands, never a file to recognise.
    const QString invoice = kSamples + "frontend_build-tmp_test.pdf";
    // If the option were taken for a file, the count below would be 3 instead of 2.
    const CliRun run = recognise({"--json", invoice, "/no/such/file.pdf"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.out.size(), 1);
    const QJsonObject o = json(run.out[0]);
    EXPECT_EQ(o.value("status").toString(), "done");
    // The unreadable file counts under files but not under records.
    EXPECT_EQ(o.value("counts").toObject().value("files").toInt(), 2);
    EXPECT_EQ(o.value("counts").toObject().value("records").toInt(), 1);
    const QJsonArray invoices = o.value("invoices").toArray();
    ASSERT_EQ(invoices.size(), 2);
    EXPECT_EQ(invoices[0].toObject().value("record").toObject().value("发票号码").toString(),
              "25447000001115703415");
    EXPECT_EQ(invoices[1].toObject().value("outcome").toString(), "cannot_read");
}

TEST(CliProgram, ExitStatus)
{
    // Starts the built program itself, unlike recognise() above, so the status is the one a shell
    // would see. A run that takes longer than a minute is recorded as a failure.
    auto exitOf = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(LANDUO_CLI_PATH), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    // No command, an unknown command and a command without its files all end with 2.
    EXPECT_EQ(exitOf({}), 2);
    EXPECT_EQ(exitOf({"frobnicate"}), 2);
    EXPECT_EQ(exitOf({"recognise"}), 2);
    // A file that cannot be read is reported in the output, so the program still ends with 0.
    EXPECT_EQ(exitOf({"recognise", "/no/such/file.pdf"}), 0);
}

}  // namespace
