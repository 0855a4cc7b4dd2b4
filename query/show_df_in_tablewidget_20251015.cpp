/*
 * Shows a copy of a query table in a sortable grid window sized to its contents. Each cell becomes
 * an item that carries the shown text and a separate sort key, so rounding for display does not
 * disturb the order of numbers. Header clicks and double clicks both end in
 * sort_keeping_total_last, which lifts a final total row out while the others are sorted. The
 * window remembers the last sorted column and direction to decide what the next click does.
 */
#include "query/show_df_in_tablewidget_20251015.h"

#include "windows/window_icon.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QDate>

#include <cmath>

namespace landuo::query {

namespace {

// Cells sort by what they hold: numbers by value, dates by date, texts by
// text; in a column of mixed cells numbers come first, then dates, then
// texts, then empty cells.
class SortedItem : public QTableWidgetItem {
public:
    // The sort key is worked out once here, so comparisons during a sort need not parse the texts
    // again.
    SortedItem(const Value& value, const QString& text) : QTableWidgetItem(text)
    {
        switch (value.kind()) {
        case Value::Kind::Integer:
        case Value::Kind::Number:
            group_ = 0;
            number_ = value.numberValue();
            break;
        case Value::Kind::DateTime:
            group_ = 1;
            number_ = Decimal::fromInt(value.dateTimeValue().toMSecsSinceEpoch());
            break;
        case Value::Kind::Text: {
            // Dates the workbook holds as text ("2024-05-01", "2024年5月1日").
            const QString t = value.textValue().trimmed();
            // The formats are tried in turn and the first that fits wins: "2024-5-1" fails the
            // first and matches the second. A text of eight digits that forms a valid date also
            // sorts as a date.
            for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"),
                                          QStringLiteral("yyyy年M月d日"), QStringLiteral("yyyyMMdd")}) {
                const QDate date = QDate::fromString(t, format);
                if (date.isValid()) {
                    group_ = 1;
                    // Midnight local time, on the same millisecond scale as the date-time cells,
                    // so both sort together.
                    number_ = Decimal::fromInt(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
                    return;
                }
            }
            group_ = 2;
            break;
        }
        case Value::Kind::Empty:
            group_ = 3;
            break;
        }
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        const auto* o = dynamic_cast<const SortedItem*>(&other);
        // A plain item has no key, so the shown texts are compared.
        if (!o)
            return text() < other.text();
        if (group_ != o->group_)
            return group_ < o->group_;
        // Only groups 0 and 1 have a numeric key. Equal keys, texts and empty cells are ordered by
        // the shown text.
        if (group_ < 2 && number_ != o->number_)
            return number_ < o->number_;
        return text() < other.text();
    }

private:
    int group_ = 2;
    Decimal number_;
};

bool isTotalRow(const QTableWidget* table, int row)
{
    // The label may stand in any column; cells without an item are passed over.
    for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* item = table->item(row, c);
            item && item->text().startsWith(QStringLiteral("合计")))
            return true;
    return false;
}

}  // namespace

DataFrameTable::DataFrameTable(const Table& table, const QString& title) : table_(table)
{
    // The window deletes itself when closed, so it must be created with new and not be used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: init_ui creates the grid, fill_table sets the column widths, and the
    // sizing then adds those widths up.
    init_ui(title);
    fill_table();
    adjust_table_size_to_content();
}

void DataFrameTable::init_ui(const QString& title)
{
    setWindowTitle(title);
    windows::apply_program_icon(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    tableWidget = new QTableWidget(central);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{background-color:rgb(155,194,230);font:11pt'宋体';color:black;};"));
    tableWidget->setAlternatingRowColors(true);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->horizontalHeader()->setSectionsClickable(true);
    // Sorting goes through these slots and the grid's own automatic sorting stays off; that
    // sorting would move the total row along with the others.
    connect(tableWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DataFrameTable::on_header_clicked);
    connect(tableWidget->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataFrameTable::mysort);
    layout->addWidget(tableWidget);
    setCentralWidget(central);
}

void DataFrameTable::fill_table()
{
    // The cells must exist before setItem is called, so the counts are set first.
    tableWidget->setRowCount(int(table_.rows.size()));
    tableWidget->setColumnCount(table_.columns.size());
    tableWidget->setHorizontalHeaderLabels(table_.columns);
    for (int c = 0; c < table_.columns.size(); ++c) {
        const bool amounts = is_amount_column(table_.columns.at(c));
        for (size_t r = 0; r < table_.rows.size(); ++r) {
            const Value& v = table_.at(r, c);
            // The grid takes ownership of the item. The item gets the exact value for sorting and
            // the rounded text for showing.
            tableWidget->setItem(int(r), c, new SortedItem(v, amounts ? amount_text(v) : viewer_text(v)));
            if (amounts)
                tableWidget->item(int(r), c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Every column as wide as its longest text: invoice numbers and names show whole.
    tableWidget->resizeColumnsToContents();
}

void DataFrameTable::sort_keeping_total_last(int column, Qt::SortOrder order)
{
    // The total row ("合计：") is taken out, the rest sorted, and it goes back last.
    const int last = tableWidget->rowCount() - 1;
    QList<QTableWidgetItem*> total;
    if (last >= 0 && isTotalRow(tableWidget, last)) {
        // takeItem hands the items over to this function, so removing the row does not delete
        // them; setItem below gives them back to the grid.
        for (int c = 0; c < tableWidget->columnCount(); ++c)
            total << tableWidget->takeItem(last, c);
        tableWidget->removeRow(last);
    }
    tableWidget->sortItems(column, order);
    if (total.isEmpty())
        return;
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    for (int c = 0; c < total.size(); ++c)
        tableWidget->setItem(row, c, total.at(c));
}

QSize DataFrameTable::size_for(const QSize& natural, const QSize& available)
{
    // On a 1920 x 1080 area the limits are 1536 x 864. A natural 1000 x 500 lies between half and
    // full limit both ways and is kept; 500 x 300 is small both ways and gives 614 x 346; 1000 x
    // 300 fits neither case and gives the full limits.
    const int wLimit = int(std::lround(available.width() * 0.8));
    const int hLimit = int(std::lround(available.height() * 0.8));
    const int w = natural.width(), h = natural.height();
    if (w * 2 >= wLimit && w <= wLimit && h * 2 >= hLimit && h <= hLimit)
        return natural;
    if (w * 2 <= wLimit && h * 2 <= hLimit)
        return QSize(int(std::lround(wLimit * 0.4)), int(std::lround(hLimit * 0.4)));
    return QSize(wLimit, hLimit);
}

void DataFrameTable::adjust_table_size_to_content()
{
    const int frame = tableWidget->frameWidth() * 2;
    // The natural size is the headers, the frame on both sides and all columns and rows, as if
    // nothing had to scroll.
    int width = tableWidget->verticalHeader()->sizeHint().width() + frame;
    for (int c = 0; c < tableWidget->columnCount(); ++c)
        width += tableWidget->columnWidth(c);
    int height = tableWidget->horizontalHeader()->sizeHint().height() + frame;
    for (int r = 0; r < tableWidget->rowCount(); ++r)
        height += tableWidget->rowHeight(r);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a fixed area stands in, so the rule still gives a size.
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const QSize size = size_for(QSize(width, height), available);
    setMinimumSize(size);
    tableWidget->resize(size);
    adjustSize();
    // Done after the measuring, because a stretched last column would no longer report the width
    // of its contents.
    tableWidget->horizontalHeader()->setStretchLastSection(true);
}

void DataFrameTable::on_header_clicked(int section)
{
    // Compare with the previous section before it is overwritten below. It starts at -1, so the
    // first click is ascending.
    sortedOrder_ = section == sortedSection_ && sortedOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder;
    sortedSection_ = section;
    sort_keeping_total_last(section, sortedOrder_);
}

void DataFrameTable::mysort()
{
    const int column = tableWidget->currentColumn();
    if (column < 0)
        return;
    // Recorded as an ascending sort, so the next single click on this column reverses it.
    sortedSection_ = column;
    sortedOrder_ = Qt::AscendingOrder;
    sort_keeping_total_last(column, Qt::AscendingOrder);
}

}  // namespace landuo::query
