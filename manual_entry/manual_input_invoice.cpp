/*
 * Drives the window in which an invoice is typed by hand and booked into the current summary
 * workbook. Signals from the fields keep tax, total, number and buyer ID in step; a choice marked
 * as hand-typed opens a second window whose answer comes back through add_in_new_name(). Saving
 * copies the fields into a ManualJob, looks for an earlier booking and hands the job to book().
 * Questions do not hold up the code: work goes on from their buttons' signals. The save button's
 * state is shared by many paths and stays off after a completed booking until another action turns
 * it on.
 */
#include "manual_entry/manual_input_invoice.h"

#include "manual_entry/manual_job.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "records/sheet_names.h"
#include "state/own_company.h"
#include "windows/LmsgBox.h"
#include "windows/input_single_line.h"
#include "windows/msgwindow.h"
#include "windows/window_icon.h"

#include <QDir>
#include <QSignalBlocker>

namespace landuo::manual_entry {

namespace {

// Searched for as a part of the chosen text, so "手工输入" matches as well as any kind whose name
// contains it.
const QString kHandTyped = QStringLiteral("输入");
// add_in_new_name() tells the two prompts apart by their wording: this one must contain "费用" and
// the buyer prompt "公司" but not "费用".
const QString kKindPrompt = QStringLiteral("请输入费用名称");
const QString kBuyerPrompt = QStringLiteral("公司名称和18位税号（公司和税号用空格隔开）");

}  // namespace

// The boxes are filled before the slots are connected, and setupUi() must come first because it
// creates the widgets both steps use.
ManualInputInvoice::ManualInputInvoice(state::ProgramValues& values) : values_(values)
{
    setupUi(this);
    // Closing destroys the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    windows::apply_program_icon(this);
    setFixedSize(920, 639);
    start_initialization();
    slot_functions();
    show();
}

ManualInputInvoice::~ManualInputInvoice()
{
    // The second window is created without this form as its parent, so it would otherwise stay
    // open after the form is gone.
    if (input_window_)
        input_window_->close();
}

void ManualInputInvoice::start_initialization()
{
    // Without own company data the first buyer is a blank name with a blank ID.
    const auto own = state::read_own_company();
    const QString ownName = own ? own->name : QString();
    buyer_map_.insert(ownName, own ? own->id : QString());
    {
        const QSignalBlocker blocker(comboBox_buyer_name);
        comboBox_buyer_name->clear();
        // The own company must stay at index 0: clear_all_input() and default_buyer_name_restore()
        // select it by that position.
        comboBox_buyer_name->addItems({ownName, QStringLiteral("手工输入")});
    }
    {
        const QSignalBlocker kinds(comboBox_invoice_type);
        const QSignalBlocker rates(comboBox_tax_rate);
        comboBox_invoice_type->clear();
        comboBox_invoice_type->addItems(invoice_kinds());
        comboBox_tax_rate->clear();
        comboBox_tax_rate->addItems(tax_rates());
    }
    // Comes last because it selects index 0 in the filled boxes and looks up the buyer's ID in
    // buyer_map_.
    clear_all_input();
}

void ManualInputInvoice::slot_functions()
{
    // Qt also reports a finished edit when the field merely loses focus, as
    // when another window (a message) comes up: only a changed amount counts.
    connect(lineEdit_amount, &QLineEdit::editingFinished, this, [this] {
        // Qt sets this flag on typing and resets it on setText() and clear(), so amounts written
        // by the code do not count as edits.
        if (!lineEdit_amount->isModified())
            return;
        // Reset before the calls below: a warning raised by make_invoice_no() takes the focus, and
        // the edit reported then must find the flag off.
        lineEdit_amount->setModified(false);
        cal_tax_and_total_amnt();
        make_invoice_no();
    });
    connect(comboBox_tax_rate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ManualInputInvoice::cal_tax_and_total_amnt);
    connect(comboBox_invoice_type, &QComboBox::currentTextChanged, this,
            &ManualInputInvoice::content_for_train_or_taxi);
    connect(comboBox_buyer_name, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ManualInputInvoice::input_buyer_name_by_hand);
    connect(pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_overview, &QPushButton::clicked, this, &ManualInputInvoice::preview_content);
    connect(pushButton_clear, &QPushButton::clicked, this, &ManualInputInvoice::clear_all_input);
    connect(pushButton_save, &QPushButton::clicked, this, &ManualInputInvoice::save_all_input);
}

// ---- Fields ----------------------------------------------------------------

void ManualInputInvoice::cal_tax_and_total_amnt()
{
    // A new amount or rate makes a new entry, so saving is allowed again even after a completed
    // booking.
    pushButton_save->setEnabled(true);
    if (lineEdit_amount->text().isEmpty())
        return;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    if (const auto computed =
            manual_entry::cal_tax_and_total_amnt(lineEdit_amount->text(), comboBox_tax_rate->currentText())) {
        lineEdit_tax_amount->setText(computed->tax);
        lineEdit_total_amount->setText(computed->total);
    }
}

// Proposes number and code from the rows already in the general sheet, and writes both fields over
// whatever they held.
void ManualInputInvoice::make_invoice_no()
{
    if (!check_file_and_path())
        return;
    const workbook::WorkResult rows =
        workbook::work_with_file({}, values_.curr_summary_file_path, {records::kGeneralSheet},
                                 QStringLiteral("get_all_data"), reporter_);
    // A failed read and rows that yield no proposal both end as nullopt, so one warning covers the
    // two cases.
    const auto proposed = rows.ok() ? default_invoice_number(rows.rows) : std::nullopt;
    if (!proposed) {
        tell(500, 200, QStringLiteral("Warning"), QString::fromUtf8(kDefaultNumberFailed));
        return;
    }
    lineEdit_inv_serial_no->setText(proposed->number);
    lineEdit_inv_code->setText(proposed->code);
}

// Runs on each change of the kind, including the one add_in_new_name() makes. Save is turned on
// again, as the entry is a new one.
void ManualInputInvoice::content_for_train_or_taxi(const QString& kind)
{
    // Amount, tax and total belong together: a tax and total left from the
    // last kind would be booked against the next amount typed.
    lineEdit_amount->clear();
    lineEdit_tax_amount->clear();
    lineEdit_total_amount->clear();
    pushButton_save->setEnabled(true);
    if (const auto placeholder = placeholder_content(kind)) {
        lineEdit_invoice_content->setText(*placeholder);
        // Kinds with a placeholder content get "/" in the fields they have no value for.
        const QString none = QStringLiteral("/");
        lineEdit_inv_code->setText(none);
        lineEdit_inv_serial_no->setText(none);
        lineEdit_seller_name->setText(none);
        textEdit_remark->setPlainText(none);
    } else {
        lineEdit_invoice_content->clear();
    }
    if (kind.contains(kHandTyped)) {
        // Returns without the buyer and file steps; they run when the typed name is selected and
        // this slot is called again.
        input_name_by_hand(kKindPrompt);
        return;
    }
    updating_buyer_id();
    check_file_and_path();
}

void ManualInputInvoice::input_buyer_name_by_hand(int /*index*/)
{
    // The text decides, not the index: companies added by hand come after the "手工输入" entry.
    if (comboBox_buyer_name->currentText().contains(kHandTyped)) {
        input_name_by_hand(kBuyerPrompt);
        return;
    }
    updating_buyer_id();
    check_file_and_path();
}

void ManualInputInvoice::input_name_by_hand(const QString& prompt)
{
    // Both prompts share input_window_, so an earlier window is closed before the pointer moves on
    // to the new one.
    if (input_window_)
        input_window_->close();
    auto* w = new windows::SingleLineInputWindow(800, 150, QStringLiteral("手工输入"), prompt);
    input_window_ = w;
    connect(w->pushButton_ok, &QPushButton::clicked, this, &ManualInputInvoice::add_in_new_name);
    connect(w->pushButton_cancel, &QPushButton::clicked, this, [this, w] {
        w->close();
        default_buyer_name_restore();
    });
    // Closed without a company taken (close box, refused entry): the buyer
    // box must not stay on "手工输入" with the ID of another company.
    connect(w, &QObject::destroyed, this, [this] {
        // An accepted company shows its own name in the box, fails this test and is left alone.
        // Only the form's widgets are used here, since the window itself is being destroyed.
        if (comboBox_buyer_name->currentText().contains(kHandTyped))
            default_buyer_name_restore();
    });
}

void ManualInputInvoice::add_in_new_name()
{
    if (!input_window_)
        return;
    // Both texts are copied before close(), after which the window may no longer exist.
    const QString typed = input_window_->lineEdit_input->text();
    const QString prompt = input_window_->label_prompt->text();
    input_window_->close();

    if (prompt.contains(QStringLiteral("费用"))) {
        const QString name = typed.trimmed();
        if (name.isEmpty())
            return;
        // findText() gives -1 for an unknown name. A known one is selected again, so typing it
        // twice adds no second entry.
        int index = comboBox_invoice_type->findText(name);
        if (index < 0) {
            comboBox_invoice_type->addItem(name);
            index = comboBox_invoice_type->count() - 1;
        }
        // Selecting it runs the kind change, which checks the summary file.
        comboBox_invoice_type->setCurrentIndex(index);
        return;
    }
    if (prompt.contains(QStringLiteral("公司"))) {
        const NewBuyer buyer = parse_new_buyer(typed);
        // A refused entry shows the parser's message and puts the buyer back to the own company.
        if (buyer.outcome != NewBuyer::Outcome::Accepted) {
            tell(500, 200, QStringLiteral("Warning"), buyer.message);
            default_buyer_name_restore();
            return;
        }
        // Must come before the selection below, whose signal looks the ID up in this map. A name
        // already present gets the new ID.
        buyer_map_.insert(buyer.name, buyer.id);
        int index = comboBox_buyer_name->findText(buyer.name);
        if (index < 0) {
            comboBox_buyer_name->addItem(buyer.name);
            index = comboBox_buyer_name->count() - 1;
        }
        comboBox_buyer_name->setCurrentIndex(index);
        // Needed when the company is already selected: the index does not change then, no signal
        // comes, and the ID field would keep its old value.
        lineEdit_buyer_id->setText(buyer.id);
    }
}

void ManualInputInvoice::updating_buyer_id()
{
    // A name that is not in the map gives an empty ID, so the ID of the previous buyer does not
    // remain.
    lineEdit_buyer_id->setText(buyer_map_.value(comboBox_buyer_name->currentText()));
}

void ManualInputInvoice::default_buyer_name_restore()
{
    {
        // Unblocked, the selection would run input_buyer_name_by_hand() and with it the summary
        // file check, which could raise a warning. The ID is therefore updated directly below.
        const QSignalBlocker blocker(comboBox_buyer_name);
        comboBox_buyer_name->setCurrentIndex(0);
    }
    updating_buyer_id();
}

// ---- The summary file ------------------------------------------------------

bool ManualInputInvoice::check_file_and_path()
{
    // Tests only that a path is set, not that the file opens. On false the warning is already up
    // and the caller has to stop; choosing a file does not resume the interrupted action.
    if (!values_.curr_summary_file_path.isEmpty())
        return true;
    tell(500, 200, QStringLiteral("Warning"), QString::fromUtf8(kNoSummaryFile));
    // tell() has just stored the window it opened here; without one there is no button to connect.
    if (message_window_) {
        // Runs after the button has closed the message.
        connect(message_window_->pushButton_return, &QPushButton::clicked, this,
                &ManualInputInvoice::specify_summary_file);
    }
    return false;
}

void ManualInputInvoice::specify_summary_file()
{
    const QString chosen = dialogs().openFileName(QStringLiteral("请选择当月汇总文件"), values_.pathandfile,
                                                  QStringLiteral("excel文件(*.xlsx)"));
    // A cancelled dialog leaves the path as it was.
    if (chosen.isEmpty())
        return;
    // On Windows "C:\a\b.xlsx" becomes "C:/a/b.xlsx".
    values_.curr_summary_file_path = QDir::fromNativeSeparators(chosen);
    // save_all_input() leaves the button off when it stops for lack of a file, so the choice has
    // to turn it on.
    pushButton_save->setEnabled(true);
}

// ---- Preview, save, clear --------------------------------------------------

ManualRecord ManualInputInvoice::collect_all_input()
{
    // The caller must turn the button on again, as preview_content() does at its end.
    pushButton_save->setEnabled(false);
    return manual_entry::collect_all_input(manual_input());
}

ManualInput ManualInputInvoice::manual_input() const
{
    // Takes the fields as they stand, unchecked; judging them is left to
    // manual_entry::collect_all_input().
    ManualInput in;
    in.kind = comboBox_invoice_type->currentText();
    in.number = lineEdit_inv_serial_no->text();
    in.seller = lineEdit_seller_name->text();
    in.content = lineEdit_invoice_content->text();
    in.remark = textEdit_remark->toPlainText();
    in.amount = lineEdit_amount->text();
    in.rate = comboBox_tax_rate->currentText();
    in.tax = lineEdit_tax_amount->text();
    in.total = lineEdit_total_amount->text();
    in.invoiceDate = dateEdit_invoice->date();
    in.buyer = comboBox_buyer_name->currentText();
    in.buyerId = lineEdit_buyer_id->text();
    in.sellerId = lineEdit_seller_id->text();
    in.code = lineEdit_inv_code->text();
    in.recordingDate = dateEdit_recording->date();
    return in;
}

void ManualInputInvoice::preview_content()
{
    const ManualRecord record = collect_all_input();
    if (!record.valid) {
        tell(500, 300, QStringLiteral("Warning"), record.problem);
    } else if (check_file_and_path()) {
        // Only the column headings are fetched, to be shown with the record's fields; nothing is
        // booked.
        const workbook::WorkResult header =
            workbook::work_with_file({}, values_.curr_summary_file_path, {records::kGeneralSheet},
                                     QStringLiteral("get_file_columns"), reporter_);
        if (header.ok())
            tell(1000, 500, QStringLiteral("输入信息"), preview_text(header.columns, record.fields()));
    }
    // Reached from every branch, so neither a bad record nor a failed read leaves saving turned
    // off.
    pushButton_save->setEnabled(true);
}

void ManualInputInvoice::save_all_input()
{
    // The fields are read once into the job, so the input that was checked is the input that gets
    // booked, even if the form is edited while the question below is open.
    ManualJob job;
    job.input = manual_input();
    job.workbook = values_.curr_summary_file_path;
    pushButton_save->setEnabled(false);
    // Checked here only to decide on the next two steps. An invalid record skips both and goes
    // straight to book(), which shows whatever messages the job returns.
    const ManualRecord record = manual_entry::collect_all_input(job.input);
    // Without a summary file the warning offers the file choice.
    if (record.valid && !check_file_and_path())
        return;
    // An invoice the workbook holds already is booked again only when the
    // bookkeeper says so, as the batch never books it twice unasked.
    if (const auto existing = record.valid ? already_booked(record.fields(), job.workbook) : std::nullopt) {
        auto* ask = new windows::MessageWindow(500, 200);
        ask->setWindowTitle(QStringLiteral("Warning"));
        ask->textBrowser_preview->setFont(QFont(QStringLiteral("宋体"), 11));
        ask->textBrowser_preview->setText(*existing + QStringLiteral("\n仍然录入吗？"));
        ask->pushButton_yes->setText(QStringLiteral("仍然录入"));
        ask->pushButton_no->setText(QStringLiteral("取消"));
        confirm_window_ = ask;
        connect(ask->pushButton_no, &QPushButton::clicked, this, [this, ask] {
            ask->close();
            pushButton_save->setEnabled(true);
        });
        // The job is captured by value because this function has returned by the time of the
        // click; `mutable` lets the copy take bookAgain.
        connect(ask->pushButton_yes, &QPushButton::clicked, this, [this, ask, job]() mutable {
            ask->close();
            job.bookAgain = true;
            book(job);
        });
        // Nothing is booked yet: from here only the yes button leads to book().
        return;
    }
    book(job);
}

void ManualInputInvoice::book(const ManualJob& job)
{
    const JobResult result = run_manual_job(job);
    for (const Message& m : result.messages())
        tell(m);
    // After a finished job the button stays off, so a second click cannot book the same entry;
    // otherwise the user can correct it and try again.
    if (!result.isDone())
        pushButton_save->setEnabled(true);
}

void ManualInputInvoice::clear_all_input()
{
    // Without the blockers each index change would run its slot: the kind would empty the amounts
    // and check the summary file, the rate would recalculate.
    const QSignalBlocker kinds(comboBox_invoice_type);
    const QSignalBlocker rates(comboBox_tax_rate);
    const QSignalBlocker buyers(comboBox_buyer_name);
    dateEdit_recording->setDate(today());
    comboBox_invoice_type->setCurrentIndex(0);
    lineEdit_invoice_content->clear();
    // setText() also clears the modified flag, so leaving this field untouched starts no
    // calculation and no number proposal.
    lineEdit_amount->setText(QStringLiteral("0"));
    comboBox_tax_rate->setCurrentIndex(0);
    lineEdit_tax_amount->setText(QStringLiteral("0"));
    lineEdit_total_amount->setText(QStringLiteral("0"));
    dateEdit_invoice->setDate(today());
    lineEdit_seller_name->clear();
    lineEdit_seller_id->clear();
    lineEdit_inv_code->clear();
    lineEdit_inv_serial_no->clear();
    comboBox_buyer_name->setCurrentIndex(0);
    // Called directly because the buyer box is blocked. Companies and kinds added by hand stay
    // available after clearing.
    updating_buyer_id();
    textEdit_remark->clear();
    pushButton_save->setEnabled(true);
}

// ---- Messages --------------------------------------------------------------

void ManualInputInvoice::tell(const Message& m)
{
    reporter_.message(m);
    // check_file_and_path() attaches the file choice to this window, so messages have to go
    // through tell() for the pointer to be current.
    message_window_ = reporter_.lastWindow();
}

void ManualInputInvoice::tell(int width, int height, const QString& title, const QString& text)
{
    tell(standardMessage(width, height, title, text));
}

}  // namespace landuo::manual_entry
