#include "query/show_df_in_tablewidget_20251015.h"

#include "windows/window_icon.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace landuo::query {

namespace {
// Cells sort by their text, character by character ("100" before "20").
class TextItem : public QTableWidgetItem {
public:
    explicit TextItem(const QString& text) : QTableWidgetItem(text) { }
    bool operator<(const QTableWidgetItem& other) const override { return text() < other.text(); }
};
}  // namespace

DataFrameTable::DataFrameTable(const Table& table, const QString& title) : table_(table)
{
    setAttribute(Qt::WA_DeleteOnClose);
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
    connect(tableWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DataFrameTable::on_header_clicked);
    connect(tableWidget->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataFrameTable::mysort);
    layout->addWidget(tableWidget);
    setCentralWidget(central);
}

void DataFrameTable::fill_table()
{
    tableWidget->setRowCount(int(table_.rows.size()));
    tableWidget->setColumnCount(table_.columns.size());
    tableWidget->setHorizontalHeaderLabels(table_.columns);
    for (size_t r = 0; r < table_.rows.size(); ++r)
        for (int c = 0; c < table_.columns.size(); ++c)
            tableWidget->setItem(int(r), c, new TextItem(viewer_text(table_.at(r, c))));
}

QSize DataFrameTable::size_for(const QSize& natural, const QSize& available)
{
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
    int width = tableWidget->verticalHeader()->sizeHint().width() + frame;
    for (int c = 0; c < tableWidget->columnCount(); ++c)
        width += tableWidget->columnWidth(c);
    int height = tableWidget->horizontalHeader()->sizeHint().height() + frame;
    for (int r = 0; r < tableWidget->rowCount(); ++r)
        height += tableWidget->rowHeight(r);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const QSize size = size_for(QSize(width, height), available);
    setMinimumSize(size);
    tableWidget->resize(size);
    adjustSize();
    tableWidget->horizontalHeader()->setStretchLastSection(true);
}

void DataFrameTable::on_header_clicked(int section)
{
    sortedOrder_ = section == sortedSection_ && sortedOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder;
    sortedSection_ = section;
    tableWidget->sortItems(section, sortedOrder_);
}

void DataFrameTable::mysort()
{
    const int column = tableWidget->currentColumn();
    if (column < 0)
        return;
    sortedSection_ = column;
    sortedOrder_ = Qt::AscendingOrder;
    tableWidget->sortItems(column, Qt::AscendingOrder);
}

}  // namespace landuo::query
