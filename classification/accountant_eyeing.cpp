/*
 * Shows the rows handed to the constructor in a table, marks chosen invoices as settled off the
 * books and hands the table over for saving. Once filled, the table itself is the state: marking
 * replaces its items, and saving reads the texts back from it, typed settlement dates included.
 * The column positions that start_initialization takes from the header steer both filling and
 * marking, so it runs before the buttons are connected. Marks stay in the table until the save
 * button is clicked.
 */
#include "classification/accountant_eyeing.h"

#include "classification/classification_jobs.h"
#include "classification/editor_window.h"
#include "classification/non_business_screening.h"
#include "resources/resources.h"
#include "workbook/summary_writer.h"

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QTableWidgetItem>

#include <set>

namespace cls = landuo::classification;

namespace {

constexpr int kNumberColumn = 2;    // "发票号码"
constexpr int kCompanyColumn = 10;  // "买方公司"

}  // namespace

AccountantEyeing::AccountantEyeing(const std::vector<landuo::workbook::ValueRow>& rows,
                                   const QStringList& header, const QString& month, const QString& path,
                                   landuo::Reporter* reporter)
    : path_(path), reporter_(cls::reporter_or_windows(reporter, ownReporter_))
{
    setupUi(this);
    cls::make_tool_window(this, 1190, 680);
    start_initialization(rows, header, month);
    slot_functions();
    show();
}

AccountantEyeing::~AccountantEyeing() = default;

void AccountantEyeing::start_initialization(const std::vector<landuo::workbook::ValueRow>& rows,
                                            const QStringList& header, const QString& month)
{
    landuo::init_resources();
    label_logo->setPixmap(QPixmap(QString::fromLatin1(landuo::logo_path)));

    const cls::ReviewColumns columns = cls::review_columns(header);
    settlementColumn_ = columns.settlement;
    settlementDateColumn_ = columns.settlementDate;

    if (!rows.empty() && int(rows.front().size()) > kCompanyColumn)
        lineEdit_company->setText(cls::review_text(rows.front()[kCompanyColumn]));
    comboBox->addItem(month);

    // The first row sets the width: a longer row loses its tail, a shorter one is filled up with
    // empty items. With 18 columns, a row of 16 cells gets two empty ones.
    const int columnCount = rows.empty() ? header.size() : int(rows.front().size());
    tableWidget->setColumnCount(columnCount);
    tableWidget->setHorizontalHeaderLabels(header);
    tableWidget->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const landuo::workbook::ValueRow& row = rows[size_t(r)];
        for (int c = 0; c < columnCount; ++c) {
            auto* item =
                new QTableWidgetItem(c < int(row.size()) ? cls::review_text(row[size_t(c)]) : QString());
            // The settlement date is the one column the user may type in; if its position is -1,
            // no column matches and the whole table is read-only.
            if (c != settlementDateColumn_)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tableWidget->setItem(r, c, item);
        }
    }
    tableWidget->resizeColumnsToContents();  // whole invoice numbers and names
}

void AccountantEyeing::slot_functions()
{
    connect(pushButton_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_confirm, &QPushButton::clicked, this, &AccountantEyeing::on_confirm_clicked);
    connect(pushButton_ok, &QPushButton::clicked, this, &AccountantEyeing::save_irrelevant_confirmation);
}

void AccountantEyeing::on_confirm_clicked()
{
    // The selection lists cells, not rows; the set folds several cells of one row into a single
    // entry.
    std::set<int> rows;
    for (const QModelIndex& index : tableWidget->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty()) {
        reporter_->message(landuo::workbook::warning(
            500, 200, QStringLiteral("请先选择记录，然后点击【账外结算确认】和【保存】！")));
        return;
    }
    if (settlementColumn_ < 0 || settlementColumn_ >= tableWidget->columnCount())
        return;
    // The save writes every row in table order, so an unmarked copy of an invoice
    // listed under two keywords would undo the mark: its copies are marked too.
    std::set<int> copies;
    // With rows 0, 3 and 7 on one invoice number and just row 3 selected, copies becomes 0 and 7.
    // Rows without a number are passed over, since they would otherwise match each other as one
    // invoice.
    for (int row : rows) {
        const QTableWidgetItem* number = tableWidget->item(row, kNumberColumn);
        if (!number || number->text().isEmpty())
            continue;
        for (int other = 0; other < tableWidget->rowCount(); ++other) {
            const QTableWidgetItem* otherNumber = tableWidget->item(other, kNumberColumn);
            if (!rows.count(other) && otherNumber && otherNumber->text() == number->text())
                copies.insert(other);
        }
    }
    for (int row : copies)
        mark_off_the_books(row);
    // The selected rows are walked in ascending order, so the current cell ends on the date of the
    // last one. Moving the current cell can change the selection, which is why the row numbers
    // were copied beforehand.
    for (int row : rows) {
        mark_off_the_books(row);
        if (settlementDateColumn_ >= 0 && settlementDateColumn_ < tableWidget->columnCount()) {
            tableWidget->setCurrentCell(row, settlementDateColumn_);
            tableWidget->scrollToItem(tableWidget->item(row, settlementDateColumn_));
        }
    }
}

// setItem takes ownership of the new item and deletes the one it replaces, so no pointer to the
// old cell may be kept. The flags leave out editing. The caller has to check settlementColumn_
// first.
void AccountantEyeing::mark_off_the_books(int row)
{
    auto* mark = new QTableWidgetItem(cls::kOffTheBooks);
    mark->setForeground(QBrush(Qt::red));
    mark->setBackground(QBrush(QColor(255, 255, 0)));
    mark->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    tableWidget->setItem(row, settlementColumn_, mark);
}

std::vector<QStringList> AccountantEyeing::read_data_from_tale() const
{
    std::vector<QStringList> out;
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        QStringList texts;
        bool blank = true;
        for (int c = 0; c < tableWidget->columnCount(); ++c) {
            const QTableWidgetItem* item = tableWidget->item(r, c);
            const QString text = item ? item->text() : QString();
            if (!text.trimmed().isEmpty())
                blank = false;
            texts.append(text);
        }
        // Blank rows are dropped, so a position in the result can differ from the table row.
        // Trimming serves the blank test alone; the texts go out as they stand.
        if (!blank)
            out.push_back(texts);
    }
    return out;
}

void AccountantEyeing::save_irrelevant_confirmation()
{
    landuo::showJobResult(cls::save_review(read_data_from_tale(), path_), *reporter_);
}
