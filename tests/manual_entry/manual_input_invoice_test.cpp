// The manual entry window driven through its real widgets, booking into
// workbooks written by the batch run.
#include "manual_entry/manual_input_invoice.h"
#include "windows/msgwindow.h"

#include "state/program_values.h"
#include "tests/manual_entry/manual_fixture.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_checks.h"
#include "windows/LmsgBox.h"
#include "windows/input_single_line.h"

#include <QApplication>
#include <QFocusEvent>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using landuo::test::kOwnId;
using landuo::test::kOwnName;
using landuo::windows::Information;
using landuo::xlsx::Workbook;

// The texts of a sheet's rows, header included.
std::vector<QStringList> sheetTexts(const Workbook& wb, const QString& sheet)
{
    // A missing sheet gives an empty list, which the callers can tell from a sheet with a header.
    std::vector<QStringList> out;
    const auto* s = wb.sheet(sheet);
    if (!s)
        return out;
    // Sheet rows and columns count from 1, the lists from 0. As a summary sheet ends with its
    // total row, rows[size - 2] is the invoice booked last and rows[size - 3] the one before it.
    for (int r = 1; r <= s->lastRow(); ++r) {
        QStringList row;
        // The 16 columns of a record. In the list, 0 is the serial, 1 the kind, 2 the number, 3
        // the seller, 4 the content, 5 to 8 amount, rate, tax and total, 9 the invoice date, 10
        // and 11 the buyer and its ID, 12 the seller ID, 14 the code and 15 the recording date.
        for (int c = 1; c <= 16; ++c)
            row << s->cell(r, c).toText();
        out.push_back(row);
    }
    return out;
}

// Opens the window over a workbook and works it as a user would, with key strokes and clicks.
// Results are read from three places: the window's fields, the message windows on screen, and the
// workbook opened again from disk.
class ManualInputWindow : public landuo::test::ManualEntryFixture {
protected:
    void TearDown() override
    {
        // The window works on `values` of this fixture, so it has to be gone before the members
        // are destroyed. Closing merely schedules the deletion; flushDeletes then carries it out.
        // For the same reason the list stays valid while its windows are closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        landuo::test::flushDeletes();
        ManualEntryFixture::TearDown();
    }

    // The window over a workbook of twelve booked invoices (last serial
    // 2024050012): ten expenses, two purchases.
    ManualInputInvoice* openOver(const QString& workbook)
    {
        // The window shares this object with the test: a path changed here later is used by the
        // next save, and a file the user chooses is written back into it.
        values.curr_summary_file_path = workbook;
        window = new ManualInputInvoice(values);
        return window;
    }
    ManualInputInvoice* openOverBatch() { return openOver(book = batchWorkbook(10, 2)); }

    void type(QLineEdit* field, const QString& text)
    {
        // Return ends the edit, which makes Qt send editingFinished. A plain setText doesn't do
        // that, so tests use setText where a value must go in without the window reacting as it
        // does to a finished edit.
        field->clear();
        landuo::test::typeText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // A railway ticket ready to book.
    void fillTrainTicket(const QString& amount = QStringLiteral("553"))
    {
        // The kind comes first because changing it presets some fields and empties the amounts.
        // When the kind is already chosen nothing changes, and the fields are simply typed over.
        window->comboBox_invoice_type->setCurrentText(QStringLiteral("铁路车票"));
        type(window->lineEdit_invoice_content, QStringLiteral("铁路：从北京南到上海虹桥"));
        type(window->lineEdit_amount, amount);
        // Before the pinned recording date of 6 June, as an invoice dated later would be refused.
        window->dateEdit_invoice->setDate(QDate(2024, 6, 3));
    }

    // The visible standard message windows.
    static QList<Information*> messages()
    {
        // A closed window stays among the top-level widgets until its deletion has run, hence the
        // test for visibility.
        QList<Information*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<Information*>(w); i && i->isVisible())
                out << i;
        return out;
    }
    // The one visible message: its title and text.
    static std::pair<QString, QString> onlyMessage()
    {
        // With no message on screen the test fails here and gets two empty texts, so the
        // comparisons of the caller fail too instead of reading a null pointer. With several, the
        // first one is returned after the failure is recorded.
        const auto shown = messages();
        EXPECT_EQ(shown.size(), 1);
        if (shown.isEmpty())
            return {};
        return {shown.first()->windowTitle(), shown.first()->textBrowser_preview->toPlainText()};
    }
    static void closeMessages()
    {
        // Uses close() and not the return button, because that button goes on to the file dialog
        // when the summary file is missing.
        for (Information* i : messages())
            i->close();
        landuo::test::flushDeletes();
    }
    // The warning names the one check that failed.
    void expectInvalidMessage(const QString& failedCheck)
    {
        // The whole text is compared, so a second failed check in the same message would show up.
        // Save must stay enabled for the user to correct the entry, and the message is closed so
        // that the next call again finds just one.
        const auto [title, text] = onlyMessage();
        EXPECT_EQ(title, "Warning");
        EXPECT_EQ(text, QStringLiteral("输入数据有误：") + failedCheck);
        EXPECT_TRUE(window->pushButton_save->isEnabled());
        closeMessages();
    }

    // Shared with the window, see openOver; it must live longer than the window does.
    landuo::state::ProgramValues values;
    // Stands in for the file dialogs: answers are taken from the queue `files`, and `asked`
    // records the dialogs that were requested. An empty `asked` therefore proves that no dialog
    // came up.
    landuo::test::ScriptedDialogs dialogs;
    // Turns null by itself when the window deletes itself on closing, which is how the tests see
    // that it is gone.
    QPointer<ManualInputInvoice> window;
    QString book;
};

// ---- the form --------------------------------------------------------------

TEST_F(ManualInputWindow, FormStartValuesFontsAndButtons)
{
    openOverBatch();
    ManualInputInvoice& w = *window;
    EXPECT_EQ(w.objectName(), "manual_input");
    EXPECT_EQ(w.windowTitle(), "发票手工输入");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.parentWidget(), nullptr);
    EXPECT_EQ(w.size(), QSize(920, 639));
    // Equal limits mean that the user can't resize the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_NE(w.statusBar(), nullptr);
    EXPECT_EQ(w.label_10->text(), "岚朵—手工输入");
    landuo::test::expectFont(w.label_10, 20, true, "楷体");
    EXPECT_FALSE(w.label_11->pixmap(Qt::ReturnByValue).isNull());

    // Both dates start at the day of the pinned clock, not at the real one.
    EXPECT_EQ(w.dateEdit_recording->date(), QDate(2024, 6, 6));
    EXPECT_EQ(w.dateEdit_invoice->date(), QDate(2024, 6, 6));
    EXPECT_TRUE(w.dateEdit_recording->calendarPopup());
    EXPECT_TRUE(w.dateEdit_invoice->calendarPopup());
    // The order counts: entry 0 is the prompt, which saving refuses as no kind chosen, and the
    // last entry opens the input window for a kind of one's own.
    QStringList kinds;
    for (int i = 0; i < w.comboBox_invoice_type->count(); ++i)
        kinds << w.comboBox_invoice_type->itemText(i);
    EXPECT_EQ(kinds, QStringList({"请选择...", "铁路车票", "出租车票", "电子普票", "数电普票", "数电专票",
                                  "航空专票", "纸质专票", "专利缴费", "手工输入"}));
    EXPECT_EQ(w.comboBox_invoice_type->currentIndex(), 0);
    QStringList rates;
    for (int i = 0; i < w.comboBox_tax_rate->count(); ++i)
        rates << w.comboBox_tax_rate->itemText(i);
    EXPECT_EQ(rates, QStringList({"0%", "1%", "3%", "5%", "6%", "10%", "13%"}));
    EXPECT_EQ(w.comboBox_tax_rate->currentText(), "0%");
    EXPECT_EQ(w.lineEdit_amount->text(), "0");
    EXPECT_EQ(w.lineEdit_tax_amount->text(), "0");
    EXPECT_EQ(w.lineEdit_total_amount->text(), "0");
    for (QLineEdit* empty : {w.lineEdit_invoice_content, w.lineEdit_seller_name, w.lineEdit_seller_id,
                             w.lineEdit_inv_code, w.lineEdit_inv_serial_no})
        EXPECT_TRUE(empty->text().isEmpty()) << empty->objectName().toStdString();
    EXPECT_TRUE(w.textEdit_remark->toPlainText().isEmpty());
    // One own company in the state file gives one buyer, followed by the entry for typing another.
    // Asserted because the items are read next.
    ASSERT_EQ(w.comboBox_buyer_name->count(), 2);
    EXPECT_EQ(w.comboBox_buyer_name->itemText(0), kOwnName);
    EXPECT_EQ(w.comboBox_buyer_name->itemText(1), "手工输入");
    EXPECT_EQ(w.lineEdit_buyer_id->text(), kOwnId);
    EXPECT_TRUE(w.lineEdit_buyer_id->isReadOnly());

    // The widget names don't follow the order on the form, so the table ties each label to its
    // text and weight.
    struct LabelRow {
        QLabel* label;
        const char* text;
        bool bold;
    } labels[] = {
        {w.label, "录入日期", false},      {w.label_2, "发票种类", false},
        {w.label_8, "发票内容", false},    {w.label_5, "金额", false},
        {w.label_12, "税率及税额", false}, {w.label_interest, "价税合计", false},
        {w.label_4, "开票日期", true},     {w.label_13, "开票单位", true},
        {w.label_16, "开票单位ID", true},  {w.label_3, "发票代码", false},
        {w.label_14, "发票号码", true},    {w.label_9, "买方公司", true},
        {w.label_15, "买方ID", true},      {w.label_7, "备注信息", false},
    };
    for (const LabelRow& l : labels) {
        EXPECT_EQ(l.label->text(), l.text);
        landuo::test::expectFont(l.label, 12, l.bold, "微软雅黑");
    }
    // The element type is spelled out because these fields are of different classes and the
    // compiler couldn't deduce a common one.
    for (QWidget* field :
         std::initializer_list<QWidget*> {w.lineEdit_amount, w.comboBox_tax_rate, w.textEdit_remark,
                                          w.comboBox_buyer_name, w.dateEdit_invoice})
        EXPECT_EQ(field->font().pointSize(), 11) << field->objectName().toStdString();

    struct ButtonRow {
        QPushButton* button;
        const char* text;
        const char* rgb;
    } buttons[] = {{w.pushButton_cancel, "返回", "255, 255, 127"},
                   {w.pushButton_overview, "预览", "255, 170, 255"},
                   {w.pushButton_clear, "清零", "255, 170, 127"},
                   {w.pushButton_save, "保存", "0, 255, 0"}};
    for (const ButtonRow& b : buttons) {
        EXPECT_EQ(b.button->text(), b.text);
        landuo::test::expectColour(b.button, b.rgb);
        landuo::test::expectFont(b.button, 12, false, "微软雅黑");
    }
    landuo::test::expectCentredRow(w.horizontalLayout_buttons, {w.pushButton_cancel, w.pushButton_overview,
                                                                w.pushButton_clear, w.pushButton_save});
    EXPECT_TRUE(w.pushButton_save->isEnabled());
    EXPECT_TRUE(messages().isEmpty());

    // The button closes the window, and WA_DeleteOnClose schedules its deletion; the pointer turns
    // null once flushDeletes has run.
    click(w.pushButton_cancel);
    landuo::test::flushDeletes();
    EXPECT_TRUE(window.isNull());
}

// ---- amounts and the default number ----------------------------------------

TEST_F(ManualInputWindow, AmountAndRateGiveTaxTotalAndTheDefaultNumber)
{
    openOverBatch();
    // The rate is set first, so finishing the amount already computes with it: 100 at 6% gives 6.0
    // of tax and 106.0 in total.
    window->comboBox_tax_rate->setCurrentText("6%");
    type(window->lineEdit_amount, "100");
    EXPECT_EQ(window->lineEdit_tax_amount->text(), "6.0");
    EXPECT_EQ(window->lineEdit_total_amount->text(), "106.0");
    // The last serial is 2024050012, so the next would be 2024050013. The proposed number ends in
    // its 013, and the proposed code equals its first seven digits.
    EXPECT_EQ(window->lineEdit_inv_serial_no->text(), "20245013（默认）");
    EXPECT_EQ(window->lineEdit_inv_code->text(), "2024050（默认）");

    // Changing the rate is enough to compute anew, without another edit of the amount: 100 at 13%
    // gives 13.0 and 113.0.
    window->comboBox_tax_rate->setCurrentText("13%");
    EXPECT_EQ(window->lineEdit_tax_amount->text(), "13.0");
    EXPECT_EQ(window->lineEdit_total_amount->text(), "113.0");

    // a typed number is replaced by the proposal on the next amount
    type(window->lineEdit_inv_serial_no, "12345678");
    type(window->lineEdit_amount, "abc");
    // A text that is no number leaves tax and total at the last valid result and raises no
    // message, yet the number is still replaced by the proposal.
    EXPECT_EQ(window->lineEdit_tax_amount->text(), "13.0");
    EXPECT_EQ(window->lineEdit_total_amount->text(), "113.0");
    EXPECT_EQ(window->lineEdit_inv_serial_no->text(), "20245013（默认）");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ManualInputWindow, NoDefaultNumberWithoutTheGeneralSheet)
{
    book = batchWorkbook(1, 0);
    {
        Workbook wb = open(book);
        // The sheet itself remains, but without content there is no last serial from which a
        // number could be proposed. The inner block ends before the window opens the file, so the
        // two don't hold it together.
        wb.sheet("00_总表")->replaceContent({});
        ASSERT_TRUE(wb.save(book).ok());
    }
    openOver(book);
    type(window->lineEdit_amount, "100");
    const auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "默认发票号码生成失败，请检查指定的汇总文件及其表单（00_总表）是否存在？");
    // Without a proposal the field stays empty; nothing is made up in its place.
    EXPECT_TRUE(window->lineEdit_inv_serial_no->text().isEmpty());
}

TEST_F(ManualInputWindow, OnlyAChangedAmountCountsAsAnEdit)
{
    // No summary file is set. The total is still computed, at the starting rate of 0%, and then
    // the window asks for the file because it can't propose a number.
    openOver(QString());
    type(window->lineEdit_amount, "100");
    EXPECT_EQ(window->lineEdit_total_amount->text(), "100.0");
    ASSERT_EQ(messages().size(), 1);  // no summary file yet
    closeMessages();
    // the message window taking the focus, or leaving the field unchanged,
    // asks nothing again
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The event is sent straight to the field, so the test doesn't depend on which window the
    // desktop gives the focus to.
    QCoreApplication::sendEvent(window->lineEdit_amount, &focusOut);
    QTest::keyClick(window->lineEdit_amount, Qt::Key_Return);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// ---- what is refused -------------------------------------------------------

TEST_F(ManualInputWindow, TaxiPlaceholderIsRefused)
{
    openOverBatch();
    // Entered before the kind is chosen, so that there is an amount for the kind change to take
    // away.
    type(window->lineEdit_amount, "88");
    window->comboBox_invoice_type->setCurrentText("出租车票");
    EXPECT_EQ(window->lineEdit_invoice_content->text(), "出租车：从xxx到xxx");
    EXPECT_EQ(window->lineEdit_inv_code->text(), "/");
    EXPECT_EQ(window->lineEdit_inv_serial_no->text(), "/");
    EXPECT_EQ(window->lineEdit_seller_name->text(), "/");
    EXPECT_EQ(window->textEdit_remark->toPlainText(), "/");
    // the kind change takes amount, tax and total away together
    EXPECT_TRUE(window->lineEdit_amount->text().isEmpty());
    EXPECT_TRUE(window->lineEdit_tax_amount->text().isEmpty());
    EXPECT_TRUE(window->lineEdit_total_amount->text().isEmpty());

    type(window->lineEdit_amount, "35");
    window->dateEdit_invoice->setDate(QDate(2024, 6, 1));
    // Finishing the amount has put the proposed number here, so the "/" of the taxi kind is set
    // again afterwards.
    window->lineEdit_inv_serial_no->setText("/");
    const QByteArray before = bytes(book);
    click(window->pushButton_save);
    expectInvalidMessage("发票内容中还有“xxx”，请填写实际内容（如起点和终点）");
    // Comparing the bytes of the file shows that it wasn't even rewritten with equal content.
    EXPECT_EQ(bytes(book), before);

    // Nothing but the content changes before the next click, so the placeholder was the one thing
    // in the way.
    type(window->lineEdit_invoice_content, "出租车：从国贸到首都机场");
    click(window->pushButton_save);
    EXPECT_EQ(onlyMessage().first, "保存成功");
    EXPECT_NE(bytes(book), before);
}

TEST_F(ManualInputWindow, RefusedRecordsLeaveTheWorkbookAlone)
{
    openOverBatch();
    const QByteArray before = bytes(book);

    // The date is valid and the content filled in, which leaves the amount as the one failed
    // check. The cases below are built the same way.
    fillTrainTicket("0");  // amount 0
    click(window->pushButton_save);
    expectInvalidMessage("【金额】不能为0");

    fillTrainTicket();
    // Going back to the prompt is a kind change as well, so content and amount are typed once
    // more; otherwise they could fail next to the missing kind.
    window->comboBox_invoice_type->setCurrentIndex(0);  // no kind
    type(window->lineEdit_invoice_content, "铁路：从北京南到上海虹桥");
    type(window->lineEdit_amount, "553");
    click(window->pushButton_save);
    expectInvalidMessage("未选择发票种类");

    fillTrainTicket();
    window->dateEdit_invoice->setDate(QDate(2024, 6, 7));  // after the recording date
    click(window->pushButton_save);
    expectInvalidMessage("【开票日期】晚于【录入日期】");

    // Preview applies the same checks as saving and shows the same warning in place of the record.
    click(window->pushButton_overview);  // the preview refuses it as well
    expectInvalidMessage("【开票日期】晚于【录入日期】");
    EXPECT_EQ(bytes(book), before);

    window->dateEdit_invoice->setDate(QDate(2024, 6, 6));  // the same day is fine
    click(window->pushButton_save);
    EXPECT_EQ(onlyMessage().first, "保存成功");
    // The row above the total row is the ticket just booked, and its list index 9 is the invoice
    // date.
    const auto rows = sheetTexts(open(book), "00_总表");
    EXPECT_EQ(rows[rows.size() - 2][9], "2024-06-06");
}

// ---- booking ---------------------------------------------------------------

struct KindCase {
    const char* kind;
    const char* sheet;      // the second sheet it is booked into
    const char* untouched;  // a sheet it must leave as it was
};

// gtest finds this by the argument's type and prints the kind as the parameter; without it a
// failure would show the struct's raw bytes. It has to stay in the same namespace as KindCase.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind; }

// Adds a parameter to the window fixture, so that TEST_P can use the same helpers.
class ManualInputBooking : public ManualInputWindow, public ::testing::WithParamInterface<KindCase> { };

TEST_P(ManualInputBooking, EachSheetGetsItsNextSerialAndANewTotalRow)
{
    const KindCase c = GetParam();
    openOverBatch();
    const QString sheets[] = {"00_总表", QString::fromUtf8(c.sheet)};
    // The state before booking is read from disk, because saving replaces the file the comparison
    // needs.
    std::map<QString, std::vector<QStringList>> before;
    for (const QString& s : sheets)
        before[s] = sheetTexts(open(book), s);
    const auto untouchedBefore = sheetTexts(open(book), QString::fromUtf8(c.untouched));
    const auto salesBefore = sheetTexts(open(book), "02_销项");

    // First again, as the kind presets fields that are typed below.
    window->comboBox_invoice_type->setCurrentText(QString::fromUtf8(c.kind));
    type(window->lineEdit_invoice_content, "会议服务");
    type(window->lineEdit_seller_name, "北京会议中心有限公司");
    // The surrounding spaces are intended: the booked row must hold the ID without them.
    type(window->lineEdit_seller_id, " 91110000100001234X ");
    window->comboBox_tax_rate->setCurrentText("6%");
    type(window->lineEdit_amount, "1000.5");
    // Number and code come after the amount, since finishing the amount fills in the proposals and
    // would replace them.
    type(window->lineEdit_inv_serial_no, "04400231");
    type(window->lineEdit_inv_code, "1100231130");
    window->dateEdit_invoice->setDate(QDate(2024, 5, 30));
    window->textEdit_remark->clear();  // tickets bring "/"
    landuo::test::typeText(window->textEdit_remark, "会议室A");
    click(window->pushButton_save);

    const auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "保存成功");
    EXPECT_EQ(text, "文件已保存！保存路径如下：\n" + QDir::toNativeSeparators(book));
    // Disabled until the next edit, so that a second click can't book the same entry twice.
    EXPECT_FALSE(window->pushButton_save->isEnabled());

    Workbook wb = open(book);
    for (const QString& s : sheets) {
        const auto& old = before[s];
        const auto now = sheetTexts(wb, s);
        // One row more, not two: the old total row goes, and the invoice and a new total row take
        // its place. That is why the comparison below leaves out the last old row.
        ASSERT_EQ(now.size(), old.size() + 1) << s.toStdString();
        // the invoices before it are as they were
        for (std::size_t r = 0; r + 1 < old.size(); ++r)
            EXPECT_EQ(now[r], old[r]) << s.toStdString() << " row " << r + 1;
        // Each sheet counts on from its own last serial. The last three digits are raised by one
        // and padded again, so 2024050012 gives 2024050013.
        const QString lastSerial = old[old.size() - 2][0];
        const QString next =
            QStringLiteral("2024050%1").arg(lastSerial.right(3).toInt() + 1, 3, 10, QChar('0'));
        const QStringList& booked = now[now.size() - 2];
        // The remark is joined to the content in brackets. 1000.5 at 6% gives 60.03 of tax and a
        // total of 1060.53.
        EXPECT_EQ(booked,
                  QStringList({next, c.kind, "04400231", "北京会议中心有限公司", "会议服务(备注：会议室A)",
                               "1000.5", "6%", "60.03", "1060.53", "2024-05-30", kOwnName, kOwnId,
                               "91110000100001234X", "/", "1100231130", "2024-06-06"}))
            << s.toStdString();
        // The texts above can't tell a number from digits stored as text, so the cells are checked
        // as well; columns 6 and 9, counted from 1, are amount and total. They have to be numbers
        // to be summed.
        const auto* sheet = wb.sheet(s);
        const int bookedRow = sheet->lastRow() - 1;
        EXPECT_TRUE(sheet->cell(bookedRow, 6).isNumber());
        EXPECT_TRUE(sheet->cell(bookedRow, 9).isNumber());
        // the new total row
        const int last = sheet->lastRow();
        EXPECT_EQ(sheet->cell(last, 5).text(), "合计：");
        // Summed here from row 2, below the header, up to the row above the total, so the new
        // total must include the invoice just booked.
        double amounts = 0, totals = 0;
        for (int r = 2; r < last; ++r) {
            amounts += sheet->cell(r, 6).number();
            totals += sheet->cell(r, 9).number();
        }
        EXPECT_DOUBLE_EQ(sheet->cell(last, 6).number(), amounts);
        EXPECT_DOUBLE_EQ(sheet->cell(last, 9).number(), totals);
        // The serial cell of the total row holds one space; it isn't empty.
        EXPECT_EQ(sheet->cell(last, 1).text(), " ");
    }
    // The other invoice sheet and the sales sheet must come through the saving with the same
    // texts.
    EXPECT_EQ(sheetTexts(wb, QString::fromUtf8(c.untouched)), untouchedBefore);
    EXPECT_EQ(sheetTexts(wb, "02_销项"), salesBefore);
}

// The special invoice goes to the purchases and the ticket to the expenses. Each case names the
// other's sheet as untouched, which would catch a record booked into the wrong one.
INSTANTIATE_TEST_SUITE_P(Kinds, ManualInputBooking,
                         ::testing::Values(KindCase {"纸质专票", "01_进项", "03_费用"},
                                           KindCase {"铁路车票", "03_费用", "01_进项"}));

TEST_F(ManualInputWindow, OneCharacterRemarkIsNotAppended)
{
    openOverBatch();
    fillTrainTicket();
    // As short as the "/" that ticket kinds put there. The longer remark in the booking test does
    // end up in the content, in brackets.
    window->textEdit_remark->setPlainText("X");
    click(window->pushButton_save);
    ASSERT_EQ(onlyMessage().first, "保存成功");
    const auto rows = sheetTexts(open(book), "03_费用");
    EXPECT_EQ(rows[rows.size() - 2][4], "铁路：从北京南到上海虹桥");
}

TEST_F(ManualInputWindow, SaveWaitsForTheNextEditAfterBooking)
{
    openOverBatch();
    fillTrainTicket();
    click(window->pushButton_save);
    ASSERT_EQ(onlyMessage().first, "保存成功");
    closeMessages();
    EXPECT_FALSE(window->pushButton_save->isEnabled());
    // Qt drops mouse clicks on a disabled button, so no handler runs.
    click(window->pushButton_save);  // a second click books nothing
    EXPECT_TRUE(messages().isEmpty());
    // An edit of the amount enables saving again and also proposes a new number, so the second
    // ticket isn't taken for the first one.
    type(window->lineEdit_amount, "554");
    EXPECT_TRUE(window->pushButton_save->isEnabled());
    click(window->pushButton_save);
    ASSERT_EQ(onlyMessage().first, "保存成功");
    const auto rows = sheetTexts(open(book), "00_总表");
    // The first ticket stays where it was, and the second follows it with the next serial,
    // 2024050014.
    EXPECT_EQ(rows[rows.size() - 3][5], "553");
    EXPECT_EQ(rows[rows.size() - 2][5], "554");
    EXPECT_EQ(rows[rows.size() - 2][0], "2024050014");
}

TEST_F(ManualInputWindow, AnInvoiceBookedAlreadyIsBookedAgainOnlyWhenConfirmed)
{
    openOverBatch();
    fillTrainTicket();
    // Set after the ticket is filled in, because the amount typed there has just put the proposed
    // number into this field.
    window->lineEdit_inv_serial_no->setText(QStringLiteral("24680135"));
    click(window->pushButton_save);
    ASSERT_EQ(onlyMessage().first, "保存成功");
    closeMessages();
    // Taken after the first booking, so any later difference comes from the second attempt.
    const QByteArray once = bytes(book);

    // The same number again: the window names the row and asks.
    type(window->lineEdit_amount, "553");
    // The amount typed above enabled saving again but also replaced the number, so the number
    // already booked has to be put back.
    window->lineEdit_inv_serial_no->setText(QStringLiteral("24680135"));
    click(window->pushButton_save);
    // The click returns while the question is still open, so the test can read it and answer with
    // its buttons. It is a separate window and isn't counted by messages().
    ASSERT_TRUE(window->confirm_window());
    const QString asked = window->confirm_window()->textBrowser_preview->toPlainText();
    EXPECT_TRUE(asked.contains("已存在")) << asked.toStdString();
    // The row is named by its serial: twelve invoices came from the batch, so the first ticket is
    // number 13.
    EXPECT_TRUE(asked.contains("参考序号 2024050013")) << asked.toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(bytes(book), once);
    click(window->confirm_window()->pushButton_no);  // 取消: nothing booked
    EXPECT_EQ(bytes(book), once);
    // After a No the entry is still there to be corrected or saved again without a further edit.
    EXPECT_TRUE(window->pushButton_save->isEnabled());

    // The same question comes again: a No isn't remembered as an answer for this number.
    click(window->pushButton_save);
    ASSERT_TRUE(window->confirm_window());
    click(window->confirm_window()->pushButton_yes);  // 仍然录入
    ASSERT_EQ(onlyMessage().first, "保存成功");
    const auto rows = sheetTexts(open(book), "00_总表");
    // The second booking gets a serial of its own and leaves the first row in place.
    EXPECT_EQ(rows[rows.size() - 2][0], "2024050014");
    EXPECT_EQ(rows[rows.size() - 3][5], "553");
    EXPECT_EQ(rows[rows.size() - 2][5], "553");
}

TEST_F(ManualInputWindow, AmountCellThatIsNoNumberInTheWorkbookBooksNothing)
{
    book = batchWorkbook(3, 0);
    {
        Workbook wb = open(book);
        // Row 3, column 6 is the amount of the second expense. The new total is summed from the
        // rows of the sheet, so one amount that is no number stops it.
        ASSERT_TRUE(wb.sheet("03_费用")->setText(3, 6, QStringLiteral("十元")).ok());
        ASSERT_TRUE(wb.save(book).ok());
    }
    openOver(book);
    fillTrainTicket();
    // Read after the cell was spoilt, so the comparison covers the attempt to save and not the
    // preparation.
    const QByteArray before = bytes(book);
    click(window->pushButton_save);
    const auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "当前汇总文件内的数据有非数字字符，无法正确汇总。本次记录未保存！");
    // The ticket would also go into the general sheet, whose amounts are intact. The file stays
    // the same all the same, so nothing is booked by halves.
    EXPECT_EQ(bytes(book), before);
    EXPECT_TRUE(window->pushButton_save->isEnabled());
}

TEST_F(ManualInputWindow, UnwritableWorkbookIsReportedAndKeptAsItWas)
{
    openOverBatch();
    fillTrainTicket();
    const QByteArray before = bytes(book);
    // Changed once the form is filled in: the window takes the path from `values` when it saves.
    // No file of that name exists in the folder.
    values.curr_summary_file_path = dir.filePath("没有这个文件.xlsx");
    click(window->pushButton_save);
    const auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "保存失败");
    EXPECT_TRUE(text.startsWith("文件保存失败：")) << text.toStdString();
    // The message must name the path that failed, written with the separators of the platform.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(values.curr_summary_file_path))) << text.toStdString();
    EXPECT_TRUE(window->pushButton_save->isEnabled());
    EXPECT_EQ(bytes(book), before);
}

TEST_F(ManualInputWindow, WithoutASummaryFileTheUserChoosesOne)
{
    openOver(QString());
    // Written after the window has opened without a path; the window learns of the file through
    // the dialog further down.
    book = batchWorkbook(1, 0);
    window->comboBox_invoice_type->setCurrentText("铁路车票");  // the kind change asks already
    auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "1）汇总文件的路径不存在!\n2）请指定路径后再重新操作！");
    closeMessages();  // closed by the close box: no file dialog
    EXPECT_TRUE(dialogs.asked.isEmpty());

    type(window->lineEdit_invoice_content, "铁路：从北京南到上海虹桥");
    // Set directly and not typed, as finishing the amount would ask for the summary file before
    // the click on save does.
    window->lineEdit_amount->setText("553");
    window->lineEdit_tax_amount->setText("0");
    window->lineEdit_total_amount->setText("553");
    click(window->pushButton_save);
    EXPECT_EQ(onlyMessage().second, "1）汇总文件的路径不存在!\n2）请指定路径后再重新操作！");
    // Save is locked while the file is missing and is freed again once one has been chosen.
    EXPECT_FALSE(window->pushButton_save->isEnabled());

    // The answer has to be queued before the click, because the return button opens the dialog
    // straight away.
    dialogs.files.enqueue(QDir::toNativeSeparators(book));
    click(messages().first()->pushButton_return);
    landuo::test::flushDeletes();
    EXPECT_EQ(dialogs.asked, QStringList {"请选择当月汇总文件"});
    // The dialog gives native separators, but the path is kept with the forward slashes Qt uses,
    // equal to `book`.
    EXPECT_EQ(values.curr_summary_file_path, book);
    EXPECT_TRUE(window->pushButton_save->isEnabled());
    EXPECT_TRUE(messages().isEmpty());

    // The entry survived the detour through the dialog and is saved without being typed again.
    click(window->pushButton_save);
    EXPECT_EQ(onlyMessage().first, "保存成功");
    EXPECT_EQ(sheetTexts(open(book), "03_费用").size(), 4u);  // header, invoice, ticket, total
}

// ---- kinds and buyers typed by hand ----------------------------------------

TEST_F(ManualInputWindow, NewKindTypedByHand)
{
    openOverBatch();
    window->comboBox_invoice_type->setCurrentText("手工输入");
    // Choosing the last entry opens the input window. The check comes before the pointer is used,
    // and the pointer is null again after the window has closed.
    ASSERT_FALSE(window->input_window().isNull());
    auto* input = window->input_window().data();
    EXPECT_EQ(input->windowTitle(), "手工输入");
    EXPECT_EQ(input->label_prompt->text(), "请输入费用名称");
    landuo::test::typeText(input->lineEdit_input, "停车费");
    click(input->pushButton_ok);
    landuo::test::flushDeletes();
    EXPECT_TRUE(window->input_window().isNull());
    EXPECT_EQ(window->comboBox_invoice_type->currentText(), "停车费");
    // Ten kinds from the start and the new one, which is selected as well.
    EXPECT_EQ(window->comboBox_invoice_type->count(), 11);

    type(window->lineEdit_invoice_content, "国贸停车场");
    type(window->lineEdit_amount, "20");
    click(window->pushButton_save);
    ASSERT_EQ(onlyMessage().first, "保存成功");
    // A kind typed by hand is booked as an expense.
    const auto rows = sheetTexts(open(book), "03_费用");
    EXPECT_EQ(rows[rows.size() - 2][1], "停车费");
}

TEST_F(ManualInputWindow, NewBuyerWithAnEighteenCharacterIdBecomesSelectable)
{
    openOverBatch();
    window->comboBox_buyer_name->setCurrentText("手工输入");
    ASSERT_FALSE(window->input_window().isNull());
    auto* input = window->input_window().data();
    EXPECT_EQ(input->label_prompt->text(), "公司名称和18位税号（公司和税号用空格隔开）");
    // Spaces inside the name and the ID are put up with. The result is what remains when the
    // spaces are dropped and the last 18 characters are taken as the ID: 91110105MA00ABCD1Y.
    landuo::test::typeText(input->lineEdit_input, "北京某某 贸易有限公司 9111 0105MA00ABCD1Y");
    click(input->pushButton_ok);
    landuo::test::flushDeletes();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(window->comboBox_buyer_name->currentText(), "北京某某贸易有限公司");
    EXPECT_EQ(window->lineEdit_buyer_id->text(), "91110105MA00ABCD1Y");
    // The pair is kept in the map, from which the ID can be filled in when the buyer is chosen
    // again.
    EXPECT_EQ(window->buyer_map().value("北京某某贸易有限公司"), "91110105MA00ABCD1Y");

    // back to the own company and again to the new one
    window->comboBox_buyer_name->setCurrentIndex(0);
    EXPECT_EQ(window->lineEdit_buyer_id->text(), kOwnId);
    window->comboBox_buyer_name->setCurrentText("北京某某贸易有限公司");
    EXPECT_EQ(window->lineEdit_buyer_id->text(), "91110105MA00ABCD1Y");

    fillTrainTicket();
    click(window->pushButton_save);
    ASSERT_EQ(onlyMessage().first, "保存成功");
    const auto rows = sheetTexts(open(book), "00_总表");
    // List indexes 10 and 11 are the buyer's name and ID; the new company is booked in place of
    // the own one.
    EXPECT_EQ(rows[rows.size() - 2][10], "北京某某贸易有限公司");
    EXPECT_EQ(rows[rows.size() - 2][11], "91110105MA00ABCD1Y");
}

TEST_F(ManualInputWindow, NewBuyerWithAChineseCharacterInTheIdIsRefused)
{
    openOverBatch();
    window->comboBox_buyer_name->setCurrentText("手工输入");
    auto* input = window->input_window().data();
    ASSERT_NE(input, nullptr);
    // The ID has 18 characters, 17 plain ones and 中, so the right length isn't enough to be
    // accepted.
    landuo::test::typeText(input->lineEdit_input, "北京某某贸易有限公司 9111010MA00ABCD1Y中");
    click(input->pushButton_ok);
    landuo::test::flushDeletes();
    const auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "输入的统一社会代码不正确！ \n（9111010MA00ABCD1Y中）");
    // The selection goes back to the own company with its ID, and the refused one isn't added to
    // the list.
    EXPECT_EQ(window->comboBox_buyer_name->currentIndex(), 0);
    EXPECT_EQ(window->comboBox_buyer_name->count(), 2);
    EXPECT_EQ(window->lineEdit_buyer_id->text(), kOwnId);
}

TEST_F(ManualInputWindow, BuyerInputClosedWithoutAnswerRestoresTheOwnCompany)
{
    openOverBatch();
    // The second round also depends on the first: had the selection stayed on 手工输入, choosing it
    // again would change nothing and no input window would open.
    for (bool cancel : {true, false}) {
        window->comboBox_buyer_name->setCurrentText("手工输入");
        auto* input = window->input_window().data();
        ASSERT_NE(input, nullptr);
        if (cancel)
            click(input->pushButton_cancel);
        else
            input->close();  // the close box
        landuo::test::flushDeletes();
        EXPECT_EQ(window->comboBox_buyer_name->currentIndex(), 0) << cancel;
        EXPECT_EQ(window->lineEdit_buyer_id->text(), kOwnId) << cancel;
    }
    EXPECT_TRUE(messages().isEmpty());
}

// ---- preview and 清零 -------------------------------------------------------

TEST_F(ManualInputWindow, PreviewPairsTheColumnTitlesWithTheRecord)
{
    openOverBatch();
    fillTrainTicket();
    // Set after the amount, so the tax is computed by the rate change: 553 at 6% gives 33.18.
    window->comboBox_tax_rate->setCurrentText("6%");
    const QByteArray before = bytes(book);
    click(window->pushButton_overview);
    const auto [title, text] = onlyMessage();
    EXPECT_EQ(title, "输入信息");
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), 15);
    EXPECT_EQ(lines[0], "发票种类：\t铁路车票");
    EXPECT_EQ(lines[4], "金额：  \t553.0");
    EXPECT_EQ(lines[5], "税率：  \t6%");
    EXPECT_EQ(lines[6], "税额：  \t33.18");
    EXPECT_EQ(lines[14], "录入日期：\t2024-06-06");
    // A preview neither writes the file nor uses up the entry; it can be saved afterwards.
    EXPECT_TRUE(window->pushButton_save->isEnabled());
    EXPECT_EQ(bytes(book), before);
}

TEST_F(ManualInputWindow, ClearResetsEveryFieldToItsStartValue)
{
    openOverBatch();
    // From here to the save, fields are moved away from their start values, so that clearing has
    // something to undo. Buyer, rate, recording date, seller ID and remark are all changed.
    window->comboBox_buyer_name->setCurrentText("手工输入");
    landuo::test::typeText(window->input_window()->lineEdit_input, "北京某某贸易有限公司 91110105MA00ABCD1Y");
    click(window->input_window()->pushButton_ok);
    fillTrainTicket();
    window->comboBox_tax_rate->setCurrentText("13%");
    // Still later than the ticket's date of 3 June, so the record is accepted.
    window->dateEdit_recording->setDate(QDate(2024, 6, 5));
    type(window->lineEdit_seller_id, "91110000100001234X");
    window->textEdit_remark->setPlainText("二等座");
    click(window->pushButton_save);
    closeMessages();
    // Saving is locked at this point, which makes the check further down show that clearing
    // unlocks it.
    ASSERT_FALSE(window->pushButton_save->isEnabled());

    click(window->pushButton_clear);
    EXPECT_EQ(window->dateEdit_recording->date(), QDate(2024, 6, 6));
    EXPECT_EQ(window->dateEdit_invoice->date(), QDate(2024, 6, 6));
    EXPECT_EQ(window->comboBox_invoice_type->currentIndex(), 0);
    EXPECT_EQ(window->comboBox_tax_rate->currentIndex(), 0);
    EXPECT_EQ(window->lineEdit_amount->text(), "0");
    EXPECT_EQ(window->lineEdit_tax_amount->text(), "0");
    EXPECT_EQ(window->lineEdit_total_amount->text(), "0");
    for (QLineEdit* empty :
         {window->lineEdit_invoice_content, window->lineEdit_seller_name, window->lineEdit_seller_id,
          window->lineEdit_inv_code, window->lineEdit_inv_serial_no})
        EXPECT_TRUE(empty->text().isEmpty()) << empty->objectName().toStdString();
    EXPECT_TRUE(window->textEdit_remark->toPlainText().isEmpty());
    EXPECT_EQ(window->comboBox_buyer_name->currentIndex(), 0);
    EXPECT_EQ(window->lineEdit_buyer_id->text(), kOwnId);
    EXPECT_TRUE(window->pushButton_save->isEnabled());
    // the buyer entered by hand stays selectable; nothing was asked or shown
    EXPECT_EQ(window->comboBox_buyer_name->count(), 3);
    EXPECT_TRUE(window->input_window().isNull());
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
