// The window and the command line run the same job: from the same inputs they
// write the same file. Each case does a job once through the window's real
// widgets and once through landuo-cli (a separate process), then compares what
// the two wrote: PDFs byte for byte, workbooks part by part (the zip container
// stamps each part with the time of writing).
#include "classification/accountant_eyeing.h"
#include "classification/screening_flow.h"
#include "manual_entry/manual_input_invoice.h"
#include "pdf_editor/pdf_merger.h"
#include "pdf_editor/watermark_input_window.h"
#include "reconciliation/compare_with_platform_file.h"
#include "settlement/report_flows.h"
#include "settlement/show_fapiao_in_tree_20240408.h"
#include "state/program_values.h"
#include "state/state_file.h"
#include "tests/support/scripted_dialogs.h"
#include "windows/LmsgBox.h"
#include "windows/LmsgBoxPD.h"
#include "windows/msgwindow.h"
#include "windows/select_month_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// QStringLiteral needs LANDUO_SAMPLES_DIR to be a string literal set by the build. This stays
// above kA and kB, which are built from it during static initialization: within one source file
// that runs in order of definition.
const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR);

// Gives each test a temporary folder of its own with two subfolders, window/ for the job done
// through widgets and cli/ for the job done by the command. The inputs carry the same file names
// in both, so a path differs only in its folder. The helpers run the command, make two equal
// starting workbooks and compare the results.
class WindowAndCli : public ::testing::Test {
public:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no job runs without a folder
        // to write to.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("window"));
        QDir(dir.path()).mkdir(QStringLiteral("cli"));
        // Points the state of this process into the test's folder, the folder cli() also uses as
        // working directory for the command. It comes before the first command and before any
        // window is built.
        landuo::state::setStateFilePath(path(QStringLiteral("supdata.dat")));
        cli({QStringLiteral("company"), QStringLiteral("云南溯源科技有限公司"),
             QStringLiteral("915300007194052520")});
    }
    void TearDown() override
    {
        // The tests create their windows with new and hold no owner for them, so they are closed
        // here. TearDown runs before the fixture's members are destroyed, so a window is closed
        // while the values, reporter and dialogs it was given still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Closing may only post a deferred delete, which Qt handles when control returns to an
        // event loop. No loop runs between tests, so the deletes are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops the path into the test's folder, because QTemporaryDir removes that folder when
        // the fixture is destroyed.
        landuo::state::setStateFilePath(QString());
    }

    // Only joins the names: the file need not exist, and no folder is created.
    QString path(const QString& name) const { return dir.filePath(name); }

    // landuo-cli in the test's folder; its exit status.
    int cli(const QStringList& args)
    {
        // Runs the command to its end, waiting at most two minutes. The arguments go to the
        // process without a shell, so a value such as *运输服务*客运服务费 arrives with its asterisks
        // unexpanded.
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(LANDUO_CLI_PATH), args);
        p.waitForFinished(120000);
        // Both outputs are replaced by each call, so a caller reads them before it runs the next
        // command.
        lastErr = QString::fromUtf8(p.readAllStandardError());
        lastOut = p.readAllStandardOutput();
        return p.exitCode();
    }

    // A month's workbook made by the batch run from real toll invoices, in two copies.
    void twoWorkbooks()
    {
        // The batch run works on copies in inv/, with renaming and merging switched off. It runs
        // once and its workbook is then copied: two separate runs would leave the starting files
        // open to differences that have nothing to do with the job under test.
        QDir(dir.path()).mkdir(QStringLiteral("inv"));
        for (const QString& name : QDir(kSamples + QStringLiteral("/invoices"))
                                       .entryList({QStringLiteral("fixtures_过路费发票_2026年1月_*.pdf")}))
            QFile::copy(kSamples + QStringLiteral("/invoices/") + name, path(QStringLiteral("inv/")) + name);
        ASSERT_EQ(cli({QStringLiteral("batch"), path(QStringLiteral("inv")), QStringLiteral("--no-rename"),
                       QStringLiteral("--no-merge")}),
                  0)
            << lastErr.toStdString();
        // The batch run chooses the full name of its workbook, so it is found by pattern. Exactly
        // one match is required because books[0] is taken as the result below.
        const QStringList books =
            QDir(path(QStringLiteral("inv"))).entryList({QStringLiteral("*发票汇总*.xlsx")});
        ASSERT_EQ(books.size(), 1);
        // A third copy that neither side edits. ManualEntryBooksTheSameRow compares against it to
        // see that the window really changed its workbook.
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("inv/")) + books[0], path(QStringLiteral("inv.xlsx"))));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("inv/")) + books[0], byWindow));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("inv/")) + books[0], byCli));
    }

    // Every part of two workbooks, compared by name and content (python's zipfile).
    static void expectSameParts(const QString& a, const QString& b)
    {
        // Compares the lists of part names first, including their order in the container, then the
        // unpacked content of each part. Time stamps and compression therefore don't count. A
        // failed assert ends python with a non-zero status and prints the differing names to
        // standard error, which becomes the failure message.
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
    // A python script's standard output (openpyxl for the workbooks); the script must succeed.
    static QString python(const QString& code, const QStringList& args = {})
    {
        // What follows the code on the command line becomes sys.argv[1] and onwards. Warnings are
        // silenced, and the output is trimmed so that a single printed value comes back without
        // its newline. The check is an EXPECT because gtest's ASSERT macros can't be used in a
        // function that returns a value.
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                QStringList {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"), code} +
                    args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    static QByteArray bytes(const QString& file)
    {
        // A file that can't be opened gives an empty array, so two missing files would compare
        // equal. The PDF comparisons therefore also check that the window's file is not empty.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay declared above byWindow and byCli: their initializers call path(), which uses dir,
    // and members are initialized in order of declaration. Its destructor removes the folder with
    // both sides' files.
    QTemporaryDir dir;
    QString lastErr;
    // Kept as raw bytes, the form QJsonDocument::fromJson takes, while lastErr is decoded for
    // messages.
    QByteArray lastOut;
    // The names the reconciliation's path check asks for, one folder each.
    QString byWindow = path(QStringLiteral("window/2026-01_00_发票汇总_260120.xlsx"));
    QString byCli = path(QStringLiteral("cli/2026-01_00_发票汇总_260120.xlsx"));
};

// Types one invoice into the entry window and passes the same field values to the command. The
// figures agree with each other: 100 at 3% gives 3.0 tax and a total of 103.0. A value changed on
// one side must be changed on the other.
TEST_F(WindowAndCli, ManualEntryBooksTheSameRow)
{
    twoWorkbooks();
    landuo::state::ProgramValues values;
    // The window learns its workbook from these values, the command from --workbook.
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
    // mouseClick delivers the press and release directly, so the button's handler has run when it
    // returns and the workbook can be compared without an event loop.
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
    // Without this check the test would also pass if neither side had written anything, since both
    // workbooks start as copies of one file.
    ASSERT_NE(bytes(byWindow), bytes(path(QStringLiteral("inv.xlsx"))));
    expectSameParts(byWindow, byCli);
}

// Both sides read the same sample export and each writes into its own copy of the workbook.
TEST_F(WindowAndCli, RemarkCopyWritesTheSameWorkbook)
{
    twoWorkbooks();
    const QString exportFile = kSamples + QStringLiteral("/platform/全量发票查询导出结果-2026年1月.xlsx");
    auto* w = new landuo::reconciliation::Compare_with_platform();
    // Despite its name this field takes the path of the export file here, matching --received. The
    // plain lineEdit takes the workbook, matching --summary.
    w->lineEdit_folder->setText(exportFile);
    w->lineEdit->setText(byWindow);
    QTest::mouseClick(w->pushButton_copy_remark, Qt::LeftButton);
    ASSERT_EQ(cli({QStringLiteral("remarks"), QStringLiteral("--received"), exportFile,
                   QStringLiteral("--summary"), byCli}),
              0)
        << lastErr.toStdString();
    expectSameParts(byWindow, byCli);
}

// Merges two sample invoices in the order a, b on both sides. The order matters because the
// results are compared byte for byte.
TEST_F(WindowAndCli, PdfMergeWritesTheSameBytes)
{
    const QString a = kSamples + QStringLiteral("/invoices/test_585.pdf");
    const QString b = kSamples + QStringLiteral("/invoices/test_发票1.pdf");
    landuo::test::ScriptedDialogs dialogs;
    // The answers are queued before the clicks: the add button consumes the list of files to open,
    // the merge button the path to save under.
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
    // Keeps the comparison below from passing on two empty arrays when neither file was written.
    ASSERT_FALSE(fromWindow.isEmpty());
    EXPECT_EQ(fromWindow, bytes(path(QStringLiteral("cli.pdf"))));
}

// ---- the further jobs, one row each: the same inputs in window/ and cli/, the
// job once through the window and once through landuo-cli, the files compared ----

constexpr int kReviewNumber = 2;  // the review table's column of invoice numbers

// One row of kCases. The test calls prepare for both folders, then window, then cli, whose
// returned arguments it runs with --json added. The cli step may rely on what the window step
// recorded in the fixture. A null prepare means the toll workbook is the only input. The rows fill
// these fields by position, so their order here matters.
struct Case {
    const char* name;
    // Puts the inputs into a folder (the workbook of the toll invoices is there already).
    std::function<void(WindowAndCli&, const QString& folder)> prepare;
    // Does the job through the window, on the inputs in window/.
    std::function<void(WindowAndCli&, const QString& folder)> window;
    // The arguments of landuo-cli for the inputs in cli/.
    std::function<QStringList(WindowAndCli&, const QString& folder)> cli;
    // The files to compare, relative to the folder (a name pattern matches exactly one file).
    QStringList outputs;
};

// gtest names a failing row by its name, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Runs the rows of kCases and holds what their steps share: the month, the choices made in the
// window, and the dialogs, values and reporter the window code is given. Case is declared earlier
// and its steps take a WindowAndCli&, so they cast down to this class; that holds because the rows
// are used to instantiate this fixture alone.
class FurtherJobs : public WindowAndCli, public ::testing::WithParamInterface<Case> {
public:
    // The month of the toll invoices' serials, as the month selections offer it.
    QString month;
    // What the window chose, for the command's arguments.
    QStringList chosen;
    // A member rather than a local of one step, so the scripted answers stay in place until the
    // windows have been closed in TearDown.
    landuo::test::ScriptedDialogs dialogs;
    landuo::state::ProgramValues values;
    landuo::RecordingReporter reporter;
    const QString exportFile = kSamples + QStringLiteral("/platform/全量发票查询导出结果-2026年1月.xlsx");
    // Holds the docx templates. The flows and the command are given the same ones, so a report
    // can't differ because of its template.
    const QString mylib = QStringLiteral(LANDUO_MYLIB_DIR);

    QString book(const QString& folder) const
    {
        // The same name as in byWindow and byCli, so book() on either folder gives the copy that
        // twoWorkbooks() put there.
        return folder + QStringLiteral("/2026-01_00_发票汇总_260120.xlsx");
    }
    QString total(const QString& folder) const { return folder + QStringLiteral("/综合汇总.xlsx"); }

    // The month's expense invoices settled cash-paid into a new total workbook, by landuo-cli.
    void settledTotal(const QString& folder)
    {
        // The total workbook must exist before settle can record payments in it, so cumulative
        // comes first. Both folders are prepared through the command, which leaves the job under
        // test as the only step done differently.
        ASSERT_EQ(cli({QStringLiteral("cumulative"), QStringLiteral("--month"), book(folder),
                       QStringLiteral("--output"), total(folder)}),
                  0)
            << lastErr.toStdString();
        const QString csv = folder + QStringLiteral("/cash.csv");
        // Writes one line for each row of the expense sheet, leaving out the first and the last
        // row. A sheet of five rows gives three lines, each with the value of column one, the
        // method 现金已付 and the date 2026-01-25.
        python(QStringLiteral(
                   "import sys, openpyxl\n"
                   "rs = "
                   "list(openpyxl.load_workbook(sys.argv[1])['03_费用'].iter_rows(values_only=True))[1:-1]\n"
                   "open(sys.argv[2], 'w').write(''.join('%s,现金已付,2026-01-25\\n' % r[0] for r in rs))\n"),
               {book(folder), csv});
        ASSERT_EQ(cli({QStringLiteral("settle"), QStringLiteral("--month"), book(folder),
                       QStringLiteral("--sheet"), QStringLiteral("03_费用"), QStringLiteral("--total"),
                       total(folder), QStringLiteral("--csv"), csv}),
                  0)
            << lastErr.toStdString();
    }

    // The file of the folder a name pattern matches.
    static QString only(const QString& folder, const QString& pattern)
    {
        // A pattern such as *报销清单.docx finds an output whose full name the job chose itself. No
        // match or several fail the test without stopping it: the caller then gets an empty path
        // or the first match.
        const QStringList found = QDir(folder).entryList({pattern}, QDir::Files);
        EXPECT_EQ(found.size(), 1) << pattern.toStdString() << " in " << folder.toStdString();
        return found.isEmpty() ? QString() : folder + QLatin1Char('/') + found.first();
    }

    static PDFMergerApp* pdfEditorWith(landuo::test::ScriptedDialogs& dialogs, const QString& file,
                                       const char* button)
    {
        // Opens an editor holding one file. The dialog's answer is queued before the add button
        // asks for it, and row 0 is made current so that the buttons clicked afterwards act on
        // that file. The button's name decides whether the file is added as a PDF or as an image.
        auto* w = new PDFMergerApp();
        dialogs.fileLists.enqueue({file});
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        w->findChild<QListWidget*>(QStringLiteral("listWidget_files"))->setCurrentRow(0);
        return w;
    }
    static void click(QWidget* w, const char* name)
    {
        // Looks the button up by its Qt object name, so the name must match the one set in the
        // window's form.
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    template <class W> static W* topLevel()
    {
        // Hidden windows are also in Qt's list, so only a visible one counts as the window a click
        // has just opened. The result is null when there is none, which the caller has to check.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Picks `month` in the month window the flow opened.
    void pickMonth(QWidget* window)
    {
        // The cast gives null for a missing window as well as for one of another type, so a flow
        // that stopped early fails here.
        auto* months = qobject_cast<landuo::windows::MonthSelectionWindow*>(window);
        ASSERT_NE(months, nullptr);
        // A combo box that isn't editable ignores setCurrentText with an unknown text and keeps
        // its selection. Without this check the flow could silently go on with another month.
        ASSERT_GE(months->comboBox_mon->findText(month), 0) << month.toStdString();
        months->comboBox_mon->setCurrentText(month);
        months->pushButton_ok->click();
    }
};

// The common course of the further jobs: equal inputs in both folders, the window's job, the
// command's job, then the comparison of the outputs named in the row.
TEST_P(FurtherJobs, WriteTheSameFiles)
{
    const Case& c = GetParam();
    twoWorkbooks();
    // Takes the first six characters of the first cell below the header of 00_总表: a value
    // beginning with 202601 gives 202601. It is read before the steps run, since pickMonth and the
    // commands' --month depend on it.
    month = python(
        QStringLiteral("import sys, openpyxl\n"
                       "print(str(openpyxl.load_workbook(sys.argv[1])['00_总表'].cell(2, 1).value)[:6])"),
        {byWindow});
    const QString inWindow = path(QStringLiteral("window"));
    const QString inCli = path(QStringLiteral("cli"));
    // Both folders are prepared before either job runs, so the window's work can't influence the
    // command's starting files.
    if (c.prepare) {
        c.prepare(*this, inWindow);
        c.prepare(*this, inCli);
    }
    // An ASSERT inside a step only leaves that step, so the test has to ask whether one failed
    // before it goes on.
    if (HasFatalFailure())
        return;
    // The window goes first because some rows note in chosen what it selected, and the command's
    // arguments are built from that.
    c.window(*this, inWindow);
    if (HasFatalFailure())
        return;
    // The arguments are built before the job starts. A step that runs commands of its own while
    // building them therefore doesn't disturb lastOut, which holds the JSON of this last command
    // afterwards.
    ASSERT_EQ(cli(c.cli(*this, inCli) << QStringLiteral("--json")), 0) << lastErr.toStdString();
    QStringList written;
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, giving one file two spellings.
    for (const QJsonValue& f :
         QJsonDocument::fromJson(lastOut).object().value(QStringLiteral("files")).toArray())
        written << QFileInfo(f.toString()).canonicalFilePath();
    for (const QString& output : c.outputs) {
        SCOPED_TRACE(output.toStdString());
        const QString a = only(inWindow, output);
        const QString b = only(inCli, output);
        // Besides writing the right content, the command must name the file in the "files" list of
        // its JSON answer.
        EXPECT_TRUE(written.contains(QFileInfo(b).canonicalFilePath())) << lastOut.toStdString();
        // PDFs must match byte for byte. The other outputs, xlsx and docx, are zip containers and
        // are compared by part.
        if (output.endsWith(QStringLiteral(".pdf"))) {
            EXPECT_FALSE(bytes(a).isEmpty());
            EXPECT_EQ(bytes(a), bytes(b));
        } else {
            expectSameParts(a, b);
        }
    }
}

const QString kA = kSamples + QStringLiteral("/invoices/test_585.pdf");
const QString kB = kSamples + QStringLiteral("/invoices/test_发票1.pdf");

// Three pages (a, b, a) to delete from and insert into.
void threePages(WindowAndCli& t, const QString& folder)
{
    // The middle page differs from its neighbours, so acting on the wrong page shows: deleting
    // page 2 leaves a, a, while deleting page 1 would leave b, a.
    ASSERT_EQ(t.cli({QStringLiteral("pdf"), QStringLiteral("merge"), kA, kB, kA, QStringLiteral("--output"),
                     folder + QStringLiteral("/pages.pdf")}),
              0);
}

// One row for each job, in the field order of Case: name, prepare, window, cli, outputs. To add a
// job, add a row here; the test body needs no change as long as the outputs are PDFs or zip
// containers.
const Case kCases[] = {
    {"PaperImport",
     [](WindowAndCli&, const QString& folder) {
         // The real export with one invoice turned into a paper special invoice.
         FurtherJobs::python(
             QStringLiteral("import sys, openpyxl\n"
                            "wb = openpyxl.load_workbook(sys.argv[1])\n"
                            "ws = wb['发票基础信息']\n"
                            "h = [c.value for c in ws[1]]\n"
                            "for r in ws.iter_rows(min_row=2):\n"
                            "    if r[h.index('数电发票号码')].value == '26532000000164714506':\n"
                            "        r[h.index('发票票种')].value = '增值税专用发票'\n"
                            "        r[h.index('发票代码')].value = '5300201130'\n"
                            "        r[h.index('发票号码')].value = '01234567'\n"
                            "wb.save(sys.argv[2])\n"),
             {kSamples + QStringLiteral("/platform/全量发票查询导出结果-2026年1月.xlsx"),
              folder + QStringLiteral("/全量发票查询导出结果-2026年1月.xlsx")});
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         auto* w = new landuo::reconciliation::Compare_with_platform(&f.reporter);
         // Uses the edited copy that prepare saved in this folder, not the sample itself, which
         // stays unchanged.
         w->lineEdit_folder->setText(folder + QStringLiteral("/全量发票查询导出结果-2026年1月.xlsx"));
         w->lineEdit->setText(f.book(folder));
         QTest::mouseClick(w->pushButton_add_to_sum, Qt::LeftButton);
     },
     [](WindowAndCli& t, const QString& folder) {
         return QStringList {QStringLiteral("paper-import"), QStringLiteral("--received"),
                             folder + QStringLiteral("/全量发票查询导出结果-2026年1月.xlsx"),
                             QStringLiteral("--summary"), static_cast<FurtherJobs&>(t).book(folder)};
     },
     {QStringLiteral("2026-01_00_发票汇总_260120.xlsx")}},

    {"CumulativeAndSettlementSave",
     nullptr,
     [](WindowAndCli& t, const QString& folder) {
         // "保存结算方式" without a total workbook: "复制" makes it, then the ticked rows are saved.
         auto& f = static_cast<FurtherJobs&>(t);
         // Only the month's workbook is set. The total workbook is left unset on purpose, since
         // that makes the save ask what to do.
         f.values.curr_summary_file_path = f.book(folder);
         auto* w = new landuo::settlement::ShowFapiaoInTree(f.values);
         w->comboBox_fiscal_mon->setCurrentText(QStringLiteral("03_费用"));
         w->comboBox_settle_method->setCurrentText(QStringLiteral("现金已付"));
         w->dateEdit->setDate(QDate(2026, 1, 25));
         w->checkBox_select_all->click();
         QTreeWidgetItem* top = w->treeWidget_fapiao->topLevelItem(0);
         ASSERT_NE(top, nullptr);
         // Notes each listed invoice in the form settle reads from its CSV file. The method and
         // date repeat what was set in the window above and must be changed together with it.
         for (int i = 0; i < top->childCount(); ++i)
             f.chosen << top->child(i)->text(0) + QStringLiteral(",现金已付,2026-01-25");
         ASSERT_FALSE(f.chosen.isEmpty());
         w->pushButton_save->click();
         // The question is expected to be open once the click on save returns. The check for null
         // stops the step if the window saved without asking.
         auto* ask = qobject_cast<landuo::windows::MessageWindow*>(w->msg_window.data());
         ASSERT_NE(ask, nullptr);
         ask->pushButton_no->click();  // "复制"
         // The window reports the workbook it made through the shared values. It is then renamed
         // to the fixed name of total(), so that both folders hold the output under the name the
         // row compares.
         ASSERT_FALSE(f.values.total_summary_file_path.isEmpty());
         ASSERT_TRUE(QFile::rename(f.values.total_summary_file_path, f.total(folder)));
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         // What the window does with one save takes the command two runs: this one makes the total
         // workbook, and the returned settle arguments then record the payments in it.
         EXPECT_EQ(f.cli({QStringLiteral("cumulative"), QStringLiteral("--month"), f.book(folder),
                          QStringLiteral("--output"), f.total(folder)}),
                   0);
         QFile csv(folder + QStringLiteral("/cash.csv"));
         EXPECT_TRUE(csv.open(QIODevice::WriteOnly));
         csv.write(f.chosen.join(QLatin1Char('\n')).toUtf8() + '\n');
         // Closing writes out the buffered lines before the separate process opens the file.
         csv.close();
         return QStringList {QStringLiteral("settle"),  QStringLiteral("--month"), f.book(folder),
                             QStringLiteral("--sheet"), QStringLiteral("03_费用"), QStringLiteral("--total"),
                             f.total(folder),           QStringLiteral("--csv"),   csv.fileName()};
     },
     {QStringLiteral("综合汇总.xlsx")}},

    {"ReimbursementList",
     [](WindowAndCli& t, const QString& folder) { static_cast<FurtherJobs&>(t).settledTotal(folder); },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         f.values.total_summary_file_path = f.total(folder);
         f.values.pathandfile = folder;
         // The date is fixed to 2026-01-31, the value given to the command as --date, so the list
         // doesn't depend on the day the test runs. The callback that does nothing stands where
         // the flow would act on a path.
         landuo::settlement::ReimbursementFlow flow(f.values, f.reporter,
                                                    {[] { return QDate(2026, 1, 31); }, [](const QString&) {},
                                                     f.mylib + QStringLiteral("/std_template_b.docx")});
         flow.pre_reimbursement_report();
         // The click on OK inside pickMonth carries the flow to its end. That has to happen before
         // this step returns, because flow is a local object.
         f.pickMonth(flow.monthSelection().monthWindow());
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         return QStringList {QStringLiteral("reimbursement-list"),
                             QStringLiteral("--total"),
                             f.total(folder),
                             QStringLiteral("--month"),
                             f.month,
                             QStringLiteral("--date"),
                             QStringLiteral("2026-01-31"),
                             QStringLiteral("--template"),
                             f.mylib + QStringLiteral("/std_template_b.docx"),
                             QStringLiteral("--folder"),
                             folder};
     },
     {QStringLiteral("*报销清单.docx")}},

    {"Reports",
     nullptr,
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         // The callback answers any request for a file with the month's workbook, which the
         // command likewise receives as --total.
         landuo::settlement::ClassifiedReportFlow flow(
             f.values, f.reporter,
             {[&f, folder](const QString&) { return f.book(folder); },
              f.mylib + QStringLiteral("/std_template_a.docx")});
         flow.menutool_action_report();
         // Each answer leads to the next window: the message, the confirmation, then the month
         // selection. currentWindow() is therefore asked again after each click instead of being
         // kept.
         qobject_cast<landuo::windows::MessageWindow*>(flow.currentWindow())->pushButton_yes->click();
         qobject_cast<landuo::windows::ConfirmationWindow*>(flow.currentWindow())->pushButton_ok->click();
         f.pickMonth(flow.currentWindow());
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         return QStringList {QStringLiteral("reports"),
                             QStringLiteral("--total"),
                             f.book(folder),
                             QStringLiteral("--month"),
                             f.month,
                             QStringLiteral("--template"),
                             f.mylib + QStringLiteral("/std_template_a.docx"),
                             QStringLiteral("--folder"),
                             folder};
     },
     {QStringLiteral("*进项汇总.docx"), QStringLiteral("*销项汇总.docx"), QStringLiteral("*费用汇总.docx")}},

    {"ScreeningMark",
     [](WindowAndCli& t, const QString& folder) {
         static_cast<FurtherJobs&>(t).settledTotal(folder);
         // The keyword is in place before either side screens, because both prepare calls run
         // ahead of the window step.
         t.cli({QStringLiteral("keywords"), QStringLiteral("add"), QStringLiteral("通行费")});
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         f.values.total_summary_file_path = f.total(folder);
         landuo::classification::ScreeningFlow flow(
             f.values, f.reporter, [](const QString&) {}, nullptr, &f.reporter);
         flow.pre_irrevelat_checking();
         f.pickMonth(flow.monthSelection().monthWindow());
         // The review window is fetched only after the month was picked, since the flow opens it
         // in answer to that.
         AccountantEyeing* review = flow.reviewWindow();
         ASSERT_NE(review, nullptr);
         review->tableWidget->selectRow(0);
         // The invoice number of the selected row is noted while the table is still open; the
         // command marks the same invoice through --mark. Confirm applies to the selected row, so
         // the selection comes before it and OK comes last.
         f.chosen << review->tableWidget->item(0, kReviewNumber)->text();
         QTest::mouseClick(review->pushButton_confirm, Qt::LeftButton);
         QTest::mouseClick(review->pushButton_ok, Qt::LeftButton);
         review->close();
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         return QStringList {QStringLiteral("screen"),
                             QStringLiteral("--total"),
                             f.total(folder),
                             QStringLiteral("--month"),
                             f.month,
                             QStringLiteral("--mark"),
                             f.chosen.value(0)};
     },
     {QStringLiteral("综合汇总.xlsx")}},

    {"PdfDelete",
     threePages,
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         PDFMergerApp* w = FurtherJobs::pdfEditorWith(f.dialogs, folder + QStringLiteral("/pages.pdf"),
                                                      "pushButton_add_pdf");
         // Moves from the first page to the second, which the command addresses as --page 2,
         // counting from 1.
         FurtherJobs::click(w, "pushButton_next_page");
         // The deletion asks for confirmation while the click is being handled, so the answer has
         // to be queued beforehand.
         f.dialogs.answers.enqueue(0);  // "Yes"
         FurtherJobs::click(w, "pushButton_delete_page");
     },
     [](WindowAndCli&, const QString& folder) {
         return QStringList {QStringLiteral("pdf"), QStringLiteral("delete"),
                             folder + QStringLiteral("/pages.pdf"), QStringLiteral("--page"),
                             QStringLiteral("2")};
     },
     {QStringLiteral("pages.pdf")}},

    {"PdfInsert",
     threePages,
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         PDFMergerApp* w = FurtherJobs::pdfEditorWith(f.dialogs, folder + QStringLiteral("/pages.pdf"),
                                                      "pushButton_add_pdf");
         // With page 2 shown, the insertion has to match --before 2: pages a, b, a with b inserted
         // become a, b, b, a. The file is changed in place, so pages.pdf is both input and output.
         FurtherJobs::click(w, "pushButton_next_page");
         f.dialogs.files.enqueue(kB);
         FurtherJobs::click(w, "pushButton_insert_pdf");
     },
     [](WindowAndCli&, const QString& folder) {
         return QStringList {QStringLiteral("pdf"),
                             QStringLiteral("insert"),
                             folder + QStringLiteral("/pages.pdf"),
                             QStringLiteral("--before"),
                             QStringLiteral("2"),
                             QStringLiteral("--insert"),
                             kB};
     },
     {QStringLiteral("pages.pdf")}},

    {"PdfImages",
     [](WindowAndCli&, const QString& folder) {
         // The picture is drawn anew for each folder. One plain colour in a lossless format gives
         // both sides the same pixels.
         QImage photo(40, 30, QImage::Format_RGB32);
         photo.fill(QColor(200, 30, 30));
         ASSERT_TRUE(photo.save(folder + QStringLiteral("/photo.png")));
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         PDFMergerApp* w = FurtherJobs::pdfEditorWith(f.dialogs, folder + QStringLiteral("/photo.png"),
                                                      "pushButton_add_png");
         FurtherJobs::click(w, "pushButton_png_to_pdf");
     },
     [](WindowAndCli&, const QString& folder) {
         return QStringList {QStringLiteral("pdf"), QStringLiteral("images"),
                             folder + QStringLiteral("/photo.png")};
     },
     {QStringLiteral("photo.pdf")}},

    {"PdfWatermark",
     [](WindowAndCli&, const QString& folder) {
         // The short name shows in the output: a.pdf becomes awatermarked.pdf, a new file beside
         // the input.
         ASSERT_TRUE(QFile::copy(kA, folder + QStringLiteral("/a.pdf")));
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         PDFMergerApp* w =
             FurtherJobs::pdfEditorWith(f.dialogs, folder + QStringLiteral("/a.pdf"), "pushButton_add_pdf");
         FurtherJobs::click(w, "pushButton_watermark");
         // The watermark settings open as a window of their own, so it is looked up among the
         // top-level windows and not among the editor's children.
         auto* input = FurtherJobs::topLevel<WatermarkInputWindow>();
         ASSERT_NE(input, nullptr);
         input->lineEdit_watermark_text->setText(QStringLiteral("仅供报销"));
         input->spinBox_rowcount->setValue(2);
         input->spinBox_colcount->setValue(3);
         // Only the text, rows and columns are set here. The other settings keep the window's own
         // starting values, which are read before OK and passed on in the order font size,
         // rotation, depth that the command's arguments expect.
         const landuo::pdfedit::WatermarkSettings s = input->settings();
         f.chosen << QString::number(s.fontSize) << QString::number(s.rotation) << QString::number(s.depth);
         input->pushButton_ok->click();
     },
     [](WindowAndCli& t, const QString& folder) {
         auto& f = static_cast<FurtherJobs&>(t);
         return QStringList {QStringLiteral("pdf"),
                             QStringLiteral("watermark"),
                             folder + QStringLiteral("/a.pdf"),
                             QStringLiteral("--text"),
                             QStringLiteral("仅供报销"),
                             QStringLiteral("--rows"),
                             QStringLiteral("2"),
                             QStringLiteral("--columns"),
                             QStringLiteral("3"),
                             QStringLiteral("--font-size"),
                             f.chosen.value(0),
                             QStringLiteral("--rotation"),
                             f.chosen.value(1),
                             QStringLiteral("--depth"),
                             f.chosen.value(2)};
     },
     {QStringLiteral("awatermarked.pdf")}},
};

INSTANTIATE_TEST_SUITE_P(WindowAndCli, FurtherJobs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Names the test after its row, as in
                             // WindowAndCli/FurtherJobs.WriteTheSameFiles/PdfDelete, so one job
                             // can be picked with a filter. gtest requires these names to be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
