/*
 * Keeps a working copy of the keyword list and a list widget that shows it: entry i of list_
 * belongs to row i, and adding or deleting must change both. One row at a time can hold a line
 * edit in place of its label; editingRow_ names it, and save_changes turns it back into a label
 * and writes the text into list_. Moving to another row, adding a keyword and storing the list go
 * through save_changes, so that a typed name is not lost.
 */
#include "classification/accountant_viewing_editor.h"

#include "classification/input_text.h"
#include "core/dialogs.h"
#include "classification/editor_window.h"
#include "core/reporter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace cls = landuo::classification;

namespace {

constexpr int kKeywordWidth = 250;

// The object name is how enable_editing finds the label again. The line edit gets the same fixed
// width, so the row keeps its layout during the swap.
QLabel* keyword_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("label_keyword"));
    label->setFixedWidth(kKeywordWidth);
    return label;
}

}  // namespace

AccountantView::AccountantView(landuo::Reporter* reporter)
    : reporter_(cls::reporter_or_windows(reporter, ownReporter_))
{
    setupUi(this);
    cls::make_tool_window(this, 449, 594);
    start_initialization();
    slot_functions();
    show();
}

// Defined here because the header just declares Reporter, and unique_ptr needs the complete type
// to delete it.
AccountantView::~AccountantView() = default;

cls::NonBusinessKeywordList AccountantView::reading_keywords() { return cls::reading_keywords(); }

void AccountantView::start_initialization()
{
    list_ = cls::reading_keywords();
    refresh();
}

void AccountantView::slot_functions()
{
    connect(pushButton_modify, &QPushButton::clicked, this, &AccountantView::enable_editing);
    connect(listWidget_non_business, &QListWidget::itemDoubleClicked, this, &AccountantView::enable_editing);
    connect(listWidget_non_business, &QListWidget::currentRowChanged, this, &AccountantView::save_changes);
    connect(pushButton_remove_k, &QPushButton::clicked, this, &AccountantView::delete_current_item);
    connect(pushButton_add_k, &QPushButton::clicked, this, &AccountantView::add_new_item);
    connect(pushButton_save, &QPushButton::clicked, this, &AccountantView::save_irrevelant_keywords_list);
    connect(pushButton_return, &QPushButton::clicked, this, &QWidget::close);
}

void AccountantView::refresh()
{
    // Rebuilding the rows throws away an open line edit with its text, so add_new_item commits it
    // first. Signals are blocked because clearing the list and choosing a row would otherwise call
    // save_changes in between.
    editingRow_ = -1;
    const QSignalBlocker block(listWidget_non_business);
    listWidget_non_business->clear();
    for (int i = 0; i < list_.size(); ++i)
        add_row(i);
    listWidget_non_business->setCurrentRow(1);
}

void AccountantView::add_row(int index)
{
    auto* item = new QListWidgetItem(listWidget_non_business);
    item->setSizeHint(QSize(400, 40));

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(keyword_label(list_.at(index).first));
    auto* check = new QCheckBox;
    check->setObjectName(QStringLiteral("checkBox_state"));
    check->setChecked(cls::is_switched_on(list_.at(index)));
    layout->addWidget(check);
    // The lambda holds the item, not the index, because deleting a row shifts the ones after it;
    // flag_changed looks up the position at the time of the click.
    connect(check, &QCheckBox::clicked, this, [this, item](bool ticked) { flag_changed(item, ticked); });
    listWidget_non_business->setItemWidget(item, row);
}

void AccountantView::flag_changed(QListWidgetItem* item, bool ticked)
{
    const int row = listWidget_non_business->row(item);
    if (row >= 0 && row < list_.size())
        list_[row].second = cls::flag_for(ticked);
}

void AccountantView::enable_editing()
{
    const int row = listWidget_non_business->currentRow();
    if (row < 0 || row >= list_.size()) {
        warn(QStringLiteral("请先选择要编辑的项目"));
        return;
    }
    if (row == editingRow_)
        return;
    // Puts another row that is still under edit back to a label before this one is opened.
    save_changes();

    QWidget* rowWidget = listWidget_non_business->itemWidget(listWidget_non_business->item(row));
    auto* label = rowWidget->findChild<QLabel*>(QStringLiteral("label_keyword"));
    auto* edit = new QLineEdit(list_.at(row).first);
    edit->setObjectName(QStringLiteral("lineEdit_keyword"));
    edit->setFixedWidth(kKeywordWidth);
    rowWidget->layout()->replaceWidget(label, edit);
    // replaceWidget takes the label out of the layout but leaves it a child of the row, so it has
    // to be deleted separately.
    delete label;
    connect(edit, &QLineEdit::returnPressed, this, &AccountantView::save_changes);
    editingRow_ = row;
    edit->setFocus();
}

void AccountantView::save_changes()
{
    const int row = editingRow_;
    if (row < 0)
        return;
    // Cleared before the row is touched, so that a further call arriving meanwhile returns at
    // once.
    editingRow_ = -1;
    QWidget* rowWidget = listWidget_non_business->itemWidget(listWidget_non_business->item(row));
    auto* edit = rowWidget ? rowWidget->findChild<QLineEdit*>(QStringLiteral("lineEdit_keyword")) : nullptr;
    if (!edit || row >= list_.size())
        return;

    // An empty keyword would be contained in every invoice's content.
    QString text = edit->text();
    const bool blank = cls::is_blank(text);
    if (!blank)
        list_[row].first = text;
    else
        text = list_.at(row).first;

    rowWidget->layout()->replaceWidget(edit, keyword_label(text));
    rowWidget->layout()->setContentsMargins(10, 0, 10, 0);
    // The edit may be emitting returnPressed right now: take it out of the
    // row at once, delete it later.
    edit->hide();
    edit->setParent(nullptr);
    edit->deleteLater();
    if (blank)
        warn(QStringLiteral("项目名称不能为空，已保留原来的名称！"));
}

void AccountantView::delete_current_item()
{
    const int row = listWidget_non_business->currentRow();
    if (row < 0 || row >= list_.size()) {
        warn(QStringLiteral("请先选择要删除的项目"));
        return;
    }
    const int answer =
        landuo::dialogs().question(QStringLiteral("确认删除"), QStringLiteral("确定要删除这个项目吗？"),
                                   {QStringLiteral("Yes"), QStringLiteral("No")}, 1);
    // The answer is the position of the button, so 0 is "Yes"; other values leave the list as it
    // is.
    if (answer != 0)
        return;
    // An edit on the row being deleted is dropped. This has to come before takeItem, which can
    // change the current row and so call save_changes.
    if (editingRow_ == row)
        editingRow_ = -1;
    else if (editingRow_ > row)
        --editingRow_;
    list_.remove(row);
    // takeItem gives up ownership of the item, so it is deleted here.
    delete listWidget_non_business->takeItem(row);
}

void AccountantView::add_new_item()
{
    const auto text =
        landuo::dialogs().getText(QStringLiteral("新增项目"), QStringLiteral("请输入新项目名称:"));
    // Without a usable name the method ends before save_changes, and an edit in progress stays
    // open.
    if (!text || cls::is_blank(*text))
        return;
    save_changes();
    list_.append({*text, cls::kFlagOn});
    refresh();
    listWidget_non_business->setCurrentRow(list_.size() - 1);  // the new item stays chosen
    listWidget_non_business->scrollToBottom();
}

void AccountantView::save_irrevelant_keywords_list()
{
    save_changes();
    cls::save_irrevelant_keywords_list(list_, *reporter_);
}

void AccountantView::warn(const QString& text)
{
    landuo::Message m;
    m.style = landuo::Message::Style::Modal;
    m.title = QStringLiteral("警告");
    m.text = text;
    reporter_->message(m);
}
