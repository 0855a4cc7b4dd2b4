#pragma once
// DataFrameTable: a window showing one query table in a grid the user can
// sort (a click on a column title sorts by it, ascending first, each further
// click on the same title reverses; a double click sorts ascending by the
// column of the current cell). Numbers sort as numbers, dates as dates, texts
// as texts; a last row of totals ("合计：") stays last under any sort. Amounts
// show two decimals; columns are as wide as their contents. It changes nothing.

#include "query/query_table.h"

#include <QMainWindow>
#include <QSize>

class QTableWidget;

namespace landuo::query {

class DataFrameTable : public QMainWindow {
    Q_OBJECT
public:
    explicit DataFrameTable(const Table& table, const QString& title = QStringLiteral("清单明细"));

    QTableWidget* tableWidget = nullptr;

    void fill_table();
    void adjust_table_size_to_content();

    // The size the sizing rule gives for a natural size within an available
    // screen area.
    static QSize size_for(const QSize& natural, const QSize& available);

public slots:
    void mysort();

private:
    void on_header_clicked(int section);
    void sort_keeping_total_last(int column, Qt::SortOrder order);
    void init_ui(const QString& title);

    Table table_;
    int sortedSection_ = -1;
    Qt::SortOrder sortedOrder_ = Qt::AscendingOrder;
};

}  // namespace landuo::query
