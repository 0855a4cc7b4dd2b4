/*
 * Drives the query window: it gathers a period, an object and a condition from the form, runs the
 * steps of query_flow.h on them and opens the results in separate windows. A confirmation with
 * valid dates loads the sheets anew, prepares them and branches to the summary or, for a keyword
 * search, to an input window whose answer arrives later as a signal. The workbook path comes from
 * the stored setting unless the user has picked a file by hand; that choice lives in file_path_
 * and is_specified_manually_ and is stored only once it has yielded data.
 */
#include "query/lookup_general_20250820.h"

#include "state/expense_class_dict.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "query/diagnostics.h"
#include "query/financial_book.h"
#include "query/lookup_general_form.h"
#include "query/show_df_in_tablewidget_20251015.h"
#include "state/total_summary.h"
#include "windows/LmsgBox.h"
#include "windows/input_single_line.h"
#include "windows/window_icon.h"

#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBrowser>

namespace landuo::query {

namespace {

const char kSelectedStyle[] = "background-color: rgb(0, 255, 0);";

// "保存成功" of the stored path, shown in its role.
class RoleReporter final : public Reporter {
public:
    explicit RoleReporter(std::function<void(const Message&)> show) : show_(std::move(show)) { }
    void message(const Message& m) override { show_(m); }
    void progress(const QString&) override { }

private:
    std::function<void(const Message&)> show_;
};

}  // namespace

std::optional<QString> specify_total_summary_file(const std::function<void(const Message&)>& show)
{
    const QString path = dialogs().openFileName(QStringLiteral("指定【综合汇总文件】"),
                                                QStringLiteral("C:\\"), QStringLiteral("excel文件(*.xlsx)"));
    // A cancelled dialog ends without a message. A refused file gives the same empty result, but
    // its reason has gone through `show` first.
    if (path.isEmpty())
        return std::nullopt;
    const Status checked = check_total_summary_workbook(path);
    if (!checked) {
        Message m;
        m.width = 500;
        m.height = 200;
        m.title = QStringLiteral("Warning");
        m.text = checked.error();
        show(m);
        return std::nullopt;
    }
    return path;
}

LookUpGeneral::LookUpGeneral() : ui_(new ui_lookup_general_20250820::Ui_widget_lookup)
{
    // The form comes first because the calls below reach into its widgets. The closing
    // on_button_clicked() call makes selected_ non-null and fills the conditions;
    // confirm_button_clicked() relies on both.
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    windows::apply_program_icon(this);
    setWindowTitle(QStringLiteral("综合查询"));
    resize(560, 240);
    ui_->pushButton_ok->setText(QStringLiteral("继续"));
    ui_->comboBox_conditions->setSizePolicy(ui_->comboBox_conditions->sizePolicy().horizontalPolicy(),
                                            QSizePolicy::Fixed);
    initializing_dates();
    slot_function_buttons();
    on_button_clicked(ui_->pushButton_all);
    show();
}

LookUpGeneral::~LookUpGeneral() { delete ui_; }

void LookUpGeneral::initializing_dates()
{
    // Taken once, so the presets go on counting from this day even when the window stays open past
    // midnight.
    opened_on_ = today();
    ui_->dateEdit_end->setDate(opened_on_);
    ui_->dateEdit_start->setDate(opened_on_.addMonths(-1));  // a missing day becomes the month's last
    for (QRadioButton* r :
         {ui_->radioButton_month, ui_->radioButton_month3, ui_->radioButton_year, ui_->radioButton_no_limit})
        r->setChecked(false);
}

void LookUpGeneral::slot_function_buttons()
{
    for (QPushButton* b :
         {ui_->pushButton_all, ui_->pushButton_buyIn_VAT, ui_->pushButton_Sales_VAT, ui_->pushButton_expense})
        connect(b, &QPushButton::clicked, this, [this, b] { on_button_clicked(b); });
    // The numbers are months back from opened_on_. "No limit" is a real date too: opened on
    // 2025-08-20 it starts at 1925-08-20, so later steps need no case for an open period.
    const std::pair<QRadioButton*, int> presets[] = {{ui_->radioButton_month, 1},
                                                     {ui_->radioButton_month3, 3},
                                                     {ui_->radioButton_year, 12},
                                                     {ui_->radioButton_no_limit, 1200}};
    for (const auto& p : presets)
        connect(p.first, &QRadioButton::clicked, this,
                [this, p] { on_radio_button_clicked(p.first, p.second); });
    // A press on the text lands in the date edit's inner QLineEdit and not in the date edit
    // itself, so the filter sits on both.
    ui_->dateEdit_start->installEventFilter(this);
    for (QLineEdit* edit : ui_->dateEdit_start->findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    connect(ui_->pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->pushButton_ok, &QPushButton::clicked, this, &LookUpGeneral::confirm_button_clicked);
}

// The button's caption is the key of the object: it selects the conditions here and the sheets on
// confirmation, so a changed caption changes what is looked up.
void LookUpGeneral::on_button_clicked(QPushButton* button)
{
    for (QPushButton* b :
         {ui_->pushButton_all, ui_->pushButton_buyIn_VAT, ui_->pushButton_Sales_VAT, ui_->pushButton_expense})
        b->setStyleSheet(b == button ? QString::fromLatin1(kSelectedStyle) : QString());
    selected_ = button;
    ui_->comboBox_conditions->clear();
    ui_->comboBox_conditions->addItems(conditions_of_object(button->text()));
    ui_->comboBox_conditions->setCurrentIndex(0);
}

void LookUpGeneral::on_radio_button_clicked(QRadioButton* button, int monthsBack)
{
    ui_->dateEdit_start->setDate(opened_on_.addMonths(-monthsBack));
    if (button == ui_->radioButton_no_limit)
        ui_->dateEdit_start->setStyleSheet(
            QStringLiteral("QDateEdit { color: #CCCCCC; } QDateEdit:disabled { color: #EEEEEE; }"));
    else
        ui_->dateEdit_start->setStyleSheet(QString());
}

void LookUpGeneral::on_date_edit_clicked()
{
    ui_->dateEdit_start->setStyleSheet(QString());
    for (QRadioButton* r : {ui_->radioButton_month, ui_->radioButton_month3, ui_->radioButton_year,
                            ui_->radioButton_no_limit}) {
        // Qt keeps the checked button of an auto-exclusive group checked despite
        // setChecked(false), so exclusiveness is lifted for the moment and restored for the next
        // click.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

// A press in the start date means the user sets the day by hand, so the preset no longer applies.
// A preset's own setDate() sends no press and therefore leaves its radio button checked.
bool LookUpGeneral::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == ui_->dateEdit_start || watched->parent() == ui_->dateEdit_start))
        on_date_edit_clicked();
    return QWidget::eventFilter(watched, event);  // the date edit handles the press as usual
}

// Closes the former window of the role before remembering the new one. The entries are QPointers,
// so a window destroyed in the meantime reads as null and is not touched.
void LookUpGeneral::keep(Role role, QWidget* window)
{
    if (QWidget* before = roles_[size_t(role)]; before && before != window)
        before->close();
    roles_[size_t(role)] = window;
}

// The result is a windows::Information in every case; callers depend on that when they static_cast
// it to reach its button or text browser.
QWidget* LookUpGeneral::show_message(Role role, const Message& m)
{
    auto* w =
        new windows::Information(m.width, m.height, m.title, m.text, m.button, m.fontFamily, m.fontSize);
    keep(role, w);
    return w;
}

void LookUpGeneral::confirm_button_clicked()
{
    const QueryParameters p =
        make_query_parameters(ui_->dateEdit_start->date(), ui_->dateEdit_end->date(), selected_->text(),
                              ui_->comboBox_conditions->currentText());
    if (auto wrong = check_query_dates(p)) {
        show_message(RoleQuery, *wrong);
        return;
    }
    bool noPath = false;
    std::vector<SheetTable> sheets =
        get_data_from_total_summary_file(p.sheets, columns_of_condition(p.condition), &noPath);
    // The loader has already shown its message under RoleLoad; a second one in that role would
    // close it, along with its button for choosing a file.
    if (noPath)
        return;
    if (sheets.empty()) {
        show_message(RoleLoad, no_data_message());
        return;
    }
    // A file picked by hand is stored only after it has yielded a sheet. With the flag reset, the
    // next confirmation reads the stored path again.
    if (is_specified_manually_) {
        RoleReporter saved([this](const Message& m) { show_message(RoleSaved, m); });
        state::save_the_file_path_of_total_summary(file_path_, std::nullopt, saved);
        is_specified_manually_ = false;
    }
    // The move selects the overload that takes the rows out of the tables, so `sheets` must not be
    // read after this call.
    const Prepared prepared = preprocess_data(std::move(sheets), p.start, p.end);
    for (const QString& line : prepared.outputLines)
        diagnostic_out(line);
    for (const PreparationNote& note : prepared.notes) {
        show_message(RoleQuery, note.message);
        if (!note.diagnostic.isEmpty())
            diagnostic_err(note.diagnostic);
    }
    if (prepared.tables.empty())
        return;
    if (p.condition == CONDITION_KEYWORD_SEARCH) {
        ask_for_keyword(prepared.tables, p);
        return;
    }
    // The dictionary is read only when the third of query_sheet_names() survived the preparation;
    // otherwise calculate_summary() receives an empty one.
    state::ExpenseClassDict dict;
    for (const SheetTable& s : prepared.tables)
        if (s.name == query_sheet_names()[2])
            dict = state::read_the_dct();
    const SummaryOutcome outcome = calculate_summary(prepared.tables, p.condition, dict);
    for (const QString& line : outcome.diagnostics)
        diagnostic_err(line);
    if (outcome.viewerTable) {
        auto* viewer = new DataFrameTable(*outcome.viewerTable);
        keep(RoleListViewer, viewer);
        viewer->show();
        return;
    }
    Message out;
    out.width = 500;
    out.height = 600;
    out.title = QStringLiteral("Output");
    out.text = outcome.mainText;
    auto* window = static_cast<windows::Information*>(show_message(RoleQuery, out));
    if (!outcome.detailText.isEmpty()) {
        window->textBrowser_preview->append(QString(50, QLatin1Char('=')));
        window->textBrowser_preview->append(QStringLiteral("【费用分类明细】"));
        window->textBrowser_preview->append(outcome.detailText);
    }
}

// An empty result has two meanings, told apart by `noPath`: true when there is no existing file
// and the message offering to choose one is already open, false when the file exists but reading
// it failed or gave no sheets.
std::vector<SheetTable> LookUpGeneral::get_data_from_total_summary_file(const QStringList& sheets,
                                                                        const QStringList& columns,
                                                                        bool* noPath)
{
    *noPath = false;
    // Reading the stored path in every case would overwrite a file picked by hand, which is not
    // stored before its first successful load.
    if (!is_specified_manually_)
        file_path_ = state::read_the_file_path_of_total_summary_frm_file();
    if (!file_path_.isEmpty() && QFileInfo::exists(file_path_)) {
        auto read = read_total_summary_sheets(file_path_, sheets, columns);
        if (!read) {
            diagnostic_out(read.error());
            return {};
        }
        return std::move(read).value();
    }
    *noPath = true;
    auto* message =
        static_cast<windows::Information*>(show_message(RoleLoad, no_total_summary_file_message()));
    connect(message->pushButton_return, &QPushButton::clicked, this,
            &LookUpGeneral::need_to_specify_manually);
    return {};
}

void LookUpGeneral::need_to_specify_manually()
{
    is_specified_manually_ = true;
    // A cancelled or refused choice leaves the path empty, so the next confirmation shows the
    // missing-file message again. A good one still needs a new press of the confirm button.
    file_path_ = specify_total_summary_file([this](const Message& m) {
                     show_message(RoleFile, m);
                 }).value_or(QString());
}

void LookUpGeneral::ask_for_keyword(const std::vector<SheetTable>& prepared, const QueryParameters& p)
{
    auto* input = new windows::SingleLineInputWindow(500, 100, CONDITION_KEYWORD_SEARCH,
                                                     QStringLiteral("请输入关键词"));
    keep(RoleFile, input);
    QPointer<windows::SingleLineInputWindow> guard(input);
    // The tables and parameters are captured by value because the locals of
    // confirm_button_clicked() are gone by the time the user answers. The guard turns null once
    // the input window is destroyed, so a late signal does not reach into it.
    auto start = [this, guard, prepared, p] {
        if (!guard)
            return;
        const QString keyword = guard->lineEdit_input->text().trimmed();
        guard->close();
        run_search(prepared, p, keyword);
    };
    connect(input->pushButton_ok, &QPushButton::clicked, this, start);
    connect(input->lineEdit_input, &QLineEdit::returnPressed, this, start);
    connect(input->pushButton_cancel, &QPushButton::clicked, input, &QWidget::close);
}

void LookUpGeneral::run_search(const std::vector<SheetTable>& prepared, const QueryParameters& p,
                               const QString& keyword)
{
    // Without a FinancialBook the second pass has nothing to read: a keyword
    // not in the invoices is then asked about once more with the book the
    // user shows, or reported as not found.
    const QString book = financial_book_path();
    const bool haveBook = QFileInfo(book).isFile();
    // An empty path makes search_with_keyword() skip the second pass, so a missing book comes back
    // as NotFound and not as BookFailed.
    SearchOutcome found =
        search_with_keyword(prepared, keyword, p.start, p.end, p.object, haveBook ? book : QString());
    if (!haveBook && found.kind == SearchOutcome::Kind::NotFound) {
        const QString chosen = QDir::fromNativeSeparators(
            dialogs().openFileName(QStringLiteral("请选择【财务记录簿】"), QFileInfo(book).path(),
                                   QStringLiteral("excel文件(*.xlsx)")));
        if (!chosen.isEmpty()) {
            RoleReporter saved([this](const Message& m) { show_message(RoleSaved, m); });
            (void)save_financial_book_path(chosen, saved);
            // The search uses the chosen path directly and so does not depend on whether storing
            // it worked. The first pass runs again without a match, then the book is read.
            found = search_with_keyword(prepared, keyword, p.start, p.end, p.object, chosen);
        }
    }
    switch (found.kind) {
    case SearchOutcome::Kind::FirstPass: {
        auto* viewer = new DataFrameTable(found.table);
        keep(RoleSearchViewer, viewer);
        viewer->show();
        break;
    }
    // This viewer shares its role with detailed lists and rankings, while first-pass results have
    // their own, so one of each can stay open.
    case SearchOutcome::Kind::SecondPass: {
        auto* viewer = new DataFrameTable(found.table);
        keep(RoleListViewer, viewer);
        viewer->show();
        break;
    }
    case SearchOutcome::Kind::NotFound:
        show_message(RoleNotFound, found.message);
        break;
    case SearchOutcome::Kind::BookFailed:
        show_message(RoleFile, found.message);
        break;
    }
}

}  // namespace landuo::query
