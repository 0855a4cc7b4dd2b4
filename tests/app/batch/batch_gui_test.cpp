// The main window's batch controls driven through the real form.
#include "app/batch/batch_controller.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "windows/simple_input_window.h"
#include "windows/chart_window.h"
#include "tests/support/scripted_dialogs.h"
#include "ui_PDF_invoice_summer_0909.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/");

// Runs a BatchController on the real form, set up on a plain QMainWindow instead of the program's
// main window. Each test gets a temporary folder with its own state file and an empty invoice
// folder, fills that folder with samples, and then calls get_folder and read_text as the two
// buttons would. Results are read from the form, from the shared values and from the recorded
// messages.
class BatchGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/发票");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The state file path is process-wide: it is set before the controller exists, and
        // TearDown resets it for the tests that follow.
        landuo::state::setStateFilePath(dir.path() + QStringLiteral("/supdata.dat"));
        landuo::NullReporter quiet;
        ASSERT_TRUE(landuo::state::ensureStateFile(quiet).ok());
        form.setupUi(&window);
        // as the main window starts
        form.checkBox_rename->setChecked(true);
        form.checkBox_merge->setChecked(true);
        window.show();
        // The braces fill BatchWidgets by position, so the widgets must stay in this order.
        landuo::batch::BatchWidgets w {
            form.lineEdit_folder, form.pushButton_selectfolder, form.pushButton_starttorun,
            form.checkBox_rename, form.checkBox_merge,          form.lineEdit_totalqty,
            form.textBrowser};
        // The callback takes the place of the question for a workbook. It counts the calls and
        // answers false, as if the user had chosen none.
        landuo::batch::BatchSharedValues v {&values, [this] {
                                                ++chooserAsked;
                                                return false;
                                            }};
        controller = std::make_unique<landuo::batch::BatchController>(w, v, nullptr, &reporter);
    }
    void TearDown() override
    {
        // The controller goes first, while the form, the values and the reporter it was given
        // still exist.
        controller.reset();
        landuo::state::setStateFilePath(QString());
    }
    // Appends the company record that a run needs before it books anything; tests that leave this
    // out see the run stop and ask for the company.
    void setOwnCompany()
    {
        landuo::NullReporter quiet;
        ASSERT_TRUE(landuo::state::append_record(
                        landuo::state::company_record(QStringLiteral("广州华栈天城科技有限公司"),
                                                      QStringLiteral("91440106068698695J")),
                        quiet)
                        .ok());
    }
    void copySample(const QString& name) { ASSERT_TRUE(QFile::copy(kSamples + name, folder + "/" + name)); }
    void chooseFolder(const QString& f)
    {
        // A new script for each call, so the list of questions checked below holds this call's
        // question only.
        landuo::test::ScriptedDialogs dialogs;
        // An empty path plays the part of a cancelled dialog.
        dialogs.files.enqueue(f);
        controller->get_folder();
        EXPECT_EQ(dialogs.asked, QStringList {"请选择存放PDF发票的文件夹"});
    }

    QTemporaryDir dir;
    QString folder;
    QMainWindow window;
    Ui_InvoicelWindow form;
    landuo::state::ProgramValues values;
    // The three references look into values, so a check sees at once what the controller wrote
    // through its pointer.
    QString& pathandfile = values.pathandfile;
    QString& summaryfilename = values.summaryfilename;
    QString& current = values.curr_summary_file_path;
    int chooserAsked = 0;
    landuo::RecordingReporter reporter;
    std::unique_ptr<landuo::batch::BatchController> controller;
};

// One file of each kind gives three counts of 1. The XML copy is named b.XML, so the count also
// shows that the extension is matched without regard to case. With PDFs alone the text ends after
// the PDF count, as the next test expects.
TEST_F(BatchGuiTest, TheFileCountNamesOfdAndXmlInvoicesBesideThePdfs)
{
    copySample("test_585.pdf");
    ASSERT_TRUE(QFile::copy(kSamples + "../ofd/swpudp_src_UnitTests_Files_test1.ofd", folder + "/a.ofd"));
    ASSERT_TRUE(
        QFile::copy(kSamples + "../einvoice-xml/安元科技股份有限公司_26322000004478296111_20670.00.xml",
                    folder + "/b.XML"));
    chooseFolder(folder);
    EXPECT_EQ(form.lineEdit_totalqty->text(),
              QStringLiteral("PDF文件数量：1；OFD文件数量：1；XML文件数量：1"));
}

TEST_F(BatchGuiTest, ChoosingAFolderListsItsPdfs)
{
    copySample("test_585.pdf");
    copySample("frontend_build-tmp_test.pdf");
    // Leftover text, there to show that choosing a folder clears the message area.
    form.textBrowser->setPlainText("old");
    chooseFolder(folder);
    EXPECT_EQ(pathandfile, folder);
    EXPECT_EQ(form.lineEdit_folder->text(), QDir::toNativeSeparators(folder));
    EXPECT_EQ(form.lineEdit_totalqty->text(), QStringLiteral("PDF文件数量：2"));
    EXPECT_TRUE(form.textBrowser->toPlainText().isEmpty());
    EXPECT_EQ(form.pushButton_selectfolder->styleSheet(), "background-color: rgb(0, 255, 255);");
    EXPECT_TRUE(form.pushButton_starttorun->isEnabled());
    EXPECT_EQ(form.pushButton_starttorun->styleSheet(), "background-color: rgb(0, 255, 0);");
    ASSERT_TRUE(controller->progressBar());
    EXPECT_EQ(controller->progressBar()->window(), &window);
    EXPECT_FALSE(controller->progressBar()->isVisible());  // until the first run
}

// After a cancelled choice the folder value and the file lists differ on purpose: pathandfile
// still names the folder, but the listing is empty, so the run reports 0 PDFs although
// test_585.pdf is still there.
TEST_F(BatchGuiTest, CancellingKeepsTheFolderButEmptiesItsLists)
{
    copySample("test_585.pdf");
    chooseFolder(folder);
    chooseFolder(QString());
    EXPECT_EQ(pathandfile, folder);
    EXPECT_TRUE(controller->listing().pdfs.isEmpty());
    controller->read_text();
    EXPECT_TRUE(form.textBrowser->toPlainText().startsWith(QStringLiteral("原PDF数量：0\n")));
}

// A run without a folder ends in a message and takes away both the enabled state and the colour of
// the start button; choosing a folder brings them back.
TEST_F(BatchGuiTest, RunWithoutFolderWarnsAndStaysDisabled)
{
    controller->read_text();
    // ASSERT rather than EXPECT, because the next lines read the first message.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].width, 300);
    EXPECT_EQ(reporter.messages[0].height, 100);
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("尚未选择存放PDF发票的文件夹，请先选择！"));
    EXPECT_FALSE(form.pushButton_starttorun->isEnabled());
    EXPECT_TRUE(form.pushButton_starttorun->styleSheet().isEmpty());
}

// The whole way from folder to chart. Of the three PDFs two are merged and the ride itinerary is
// not recognised, so the report reads 3 = 2 + 1, while the progress bar counts every file and ends
// at 3 of 3.
TEST_F(BatchGuiTest, RunBooksReportsAndShowsTheChart)
{
    setOwnCompany();
    copySample("frontend_build-tmp_test.pdf");
    copySample("test_585.pdf");
    copySample("fp_api_new_files_592263136104457807_uploads_0b52e09a_17.14元-"
               "2025年10月07日18时40分腾讯出行行程单-.pdf");
    chooseFolder(folder);
    controller->read_text();

    const QString report = form.textBrowser->toPlainText();
    EXPECT_TRUE(report.startsWith(QStringLiteral("原PDF数量：3\n实合并数量：2\n未识别数量：1\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("合并文件名称：")));
    EXPECT_TRUE(controller->progressBar()->isVisible());
    EXPECT_EQ(controller->progressBar()->value(), 3);
    EXPECT_EQ(controller->progressBar()->maximum(), 3);
    EXPECT_TRUE(form.pushButton_selectfolder->isEnabled());
    // After a finished run only the folder button is enabled; a new run needs a new choice of
    // folder.
    EXPECT_FALSE(form.pushButton_starttorun->isEnabled());
    EXPECT_TRUE(QFile::exists(current));
    EXPECT_TRUE(current.startsWith(folder + QStringLiteral("/")));
    // the chart was drawn from the workbook, which the next chart asks for again
    ASSERT_TRUE(controller->chartWindow());
    EXPECT_TRUE(controller->chartWindow()->isVisible());
    EXPECT_TRUE(summaryfilename.isEmpty());
    // value_or turns a missing record into an empty string, which fails the comparison instead of
    // reading an empty optional.
    EXPECT_EQ(landuo::state::last_working_folder().value_or(QString()), folder);
    controller->chartWindow()->close();

    // the chart of the file menu asks for a workbook now
    controller->prepare_to_plot();
    // summaryfilename is empty after the run, so the chart has to ask; the count of 1 also shows
    // that the run itself did not ask.
    EXPECT_EQ(chooserAsked, 1);
}

// The second folder must not inherit the workbook list of the first, or the run would book the
// invoice from 六月 into the workbook in 发票.
TEST_F(BatchGuiTest, ASecondFolderForgetsTheFirstFoldersWorkbook)
{
    setOwnCompany();
    // An empty file is enough here, since it is listed without any content.
    QFile book(folder + QStringLiteral("/2024-05_00_发票汇总_240606.xlsx"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();
    chooseFolder(folder);
    EXPECT_EQ(controller->listing().workbooks.size(), 1);

    const QString second = dir.path() + QStringLiteral("/六月");
    ASSERT_TRUE(QDir().mkpath(second));
    ASSERT_TRUE(QFile::copy(kSamples + "frontend_build-tmp_test.pdf", second + "/x.pdf"));
    chooseFolder(second);
    EXPECT_TRUE(controller->listing().workbooks.isEmpty());
    controller->read_text();
    EXPECT_TRUE(current.startsWith(second + QStringLiteral("/"))) << current.toStdString();
    EXPECT_TRUE(QFile::exists(current));
    // Still 0 bytes: the run wrote nothing into the first folder's workbook.
    EXPECT_EQ(QFileInfo(book).size(), 0);
    if (controller->chartWindow())
        controller->chartWindow()->close();
}

// Without a company record the run stops before it changes anything, opens the company window and
// disables the start button. Saving a valid company there enables the button again, and the second
// run works on the folder already chosen.
TEST_F(BatchGuiTest, MissingOwnCompanyStopsHonestlyAndRunsAgainOnceSaved)
{
    copySample("frontend_build-tmp_test.pdf");
    chooseFolder(folder);
    controller->read_text();
    ASSERT_TRUE(controller->companyWindow());
    EXPECT_TRUE(controller->companyWindow()->isVisible());
    EXPECT_EQ(controller->companyWindow()->windowTitle(), QStringLiteral("首次需配置公司信息"));
    // Renaming is ticked, so the file under its old name shows that the run stopped before
    // renaming.
    EXPECT_TRUE(QFile::exists(folder + "/frontend_build-tmp_test.pdf"));

    // The report names no workbook (none was written) and says how to go on.
    const QString report = form.textBrowser->toPlainText();
    EXPECT_FALSE(report.contains(QStringLiteral(".xlsx"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("本次处理已停止：尚未设置本公司名称和税号")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("然后再次点击“开始处理”。"))) << report.toStdString();
    EXPECT_TRUE(current.isEmpty());
    EXPECT_FALSE(form.pushButton_starttorun->isEnabled());

    // A wrong entry keeps it disabled; a saved company enables "开始处理" again.
    auto* window = qobject_cast<landuo::windows::CompanyWindow*>(controller->companyWindow().data());
    ASSERT_TRUE(window);
    window->lineEdi_cmpy_nm->setText(QStringLiteral("广州华栈天城科技有限公司"));
    // Four characters instead of the 18 of the valid number below, so the entry is refused and the
    // window can be used again for the corrected one.
    window->lineEdit_cmpy_id->setText(QStringLiteral("9144"));
    window->pushButton_ok->click();
    EXPECT_FALSE(form.pushButton_starttorun->isEnabled());
    window->lineEdit_cmpy_id->setText(QStringLiteral("91440106068698695J"));
    window->pushButton_ok->click();
    EXPECT_TRUE(form.pushButton_starttorun->isEnabled());
    EXPECT_EQ(form.pushButton_starttorun->styleSheet(), "background-color: rgb(0, 255, 0);");

    controller->read_text();
    EXPECT_TRUE(QFile::exists(current));
    EXPECT_TRUE(form.textBrowser->toPlainText().contains(QStringLiteral("保存路径：") +
                                                         QDir::toNativeSeparators(current)));
    EXPECT_FALSE(form.textBrowser->toPlainText().contains(QStringLiteral("本次处理已停止")));
    if (controller->chartWindow())
        controller->chartWindow()->close();
}

// The bar belongs to one run: it ends at 2/2, goes back to 0 and is hidden when the next folder is
// chosen, and stays hidden when that folder holds no PDFs.
TEST_F(BatchGuiTest, ProgressBarStartsAfreshWithEveryFolder)
{
    setOwnCompany();
    copySample("test_585.pdf");
    copySample("发票.pdf");
    chooseFolder(folder);
    form.checkBox_rename->setChecked(false);  // no chart
    controller->read_text();
    // The controller keeps this one bar for later folders, so the pointer is used again after the
    // second choice.
    QProgressBar* bar = controller->progressBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("2/2"));

    // Another folder: the last run's count is gone.
    const QString empty = dir.path() + QStringLiteral("/空");
    ASSERT_TRUE(QDir().mkpath(empty));
    chooseFolder(empty);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    // A folder without PDFs shows no progress at all (no "0/1").
    controller->read_text();
    EXPECT_TRUE(form.textBrowser->toPlainText().startsWith(QStringLiteral("原PDF数量：0\n")));
    EXPECT_FALSE(bar->isVisible());
}

// Two files, the second read by OCR. While it is read the bar stands at 1, and a timer in the
// window's thread takes samples of the bar to show that events are still handled.
TEST_F(BatchGuiTest, WindowKeepsItsEventLoopWhileAPageIsReadByOcr)
{
    setOwnCompany();
    copySample("frontend_build-tmp_test.pdf");
    copySample("test_发票_U舍酒店-2.pdf");  // no usable text: its page is read by OCR
    chooseFolder(folder);
    form.checkBox_rename->setChecked(false);  // no chart

    // A timer of the window's thread, looking at the window whenever it runs.
    const QString ocrLine = QStringLiteral("正在识别图像文字:test_发票_U舍酒店-2.pdf");
    std::vector<int> progressDuringOcr;
    QTimer timer;
    // With interval 0 the timer fires whenever the thread handles its events, so the number of
    // samples tells how often that happened.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Samples count only while the OCR line is the last one in the message area, which leaves
        // out the first file.
        if (form.textBrowser->document()->lastBlock().text() == ocrLine)
            progressDuringOcr.push_back(controller->progressBar()->value());
    });
    timer.start();
    controller->read_text();
    timer.stop();

    // Showing the line runs the timer once; it runs again before the file is
    // done only when the window's thread keeps its events while the page is
    // read (with the first file shown done all the while).
    const auto whileReading = std::count(progressDuringOcr.begin(), progressDuringOcr.end(), 1);
    EXPECT_GE(whileReading, 2);
    // The last sample was taken after the bar had moved on to 2, with the OCR line still the last
    // one shown.
    EXPECT_EQ(progressDuringOcr.back(), 2);
    EXPECT_EQ(controller->progressBar()->value(), 2);
    const QString report = form.textBrowser->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("无可用文字、按二维码和图像识别的发票：1份")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("未识别数量：0"))) << report.toStdString();
}

}  // namespace
