/*
 * Shows a working copy of the expense mapping in two lists and edits it through input and
 * confirmation windows. A button slot opens such a window and returns at once; the change is made
 * later, in the lambda run by that window's OK button. The lambda finds its category again by
 * name, calls the matching function of the editing module and refills the lists. A failed edit
 * sends its text to reporter_ and leaves the input window open. Edits stay in dict_ until
 * save_the_dct passes it on.
 */
#include "classification/expense_classified_20240719.h"

#include "classification/expense_class_editing.h"
#include "classification/editor_window.h"
#include "core/reporter.h"
#include "windows/LmsgBoxPD.h"
#include "windows/input_single_line.h"

namespace cls = landuo::classification;

ExpenseClassied::ExpenseClassied(landuo::Reporter* reporter)
    : reporter_(cls::reporter_or_windows(reporter, ownReporter_))
{
    // setupUi has to come first, since it creates the lists and buttons that the following calls
    // fill and connect.
    setupUi(this);
    cls::make_tool_window(this, 1000, 600);
    start_initialization();
    slot_functions();
    show();
}

ExpenseClassied::~ExpenseClassied()
{
    // An input or confirmation window left open would act on nothing.
    if (inputWindow_)
        inputWindow_->close();
    if (confirmationWindow_)
        confirmationWindow_->close();
}

cls::ExpenseClassDict ExpenseClassied::read_the_dct() { return landuo::state::read_the_dct(); }

void ExpenseClassied::start_initialization()
{
    dict_ = landuo::state::read_the_dct();
    refresh(0);
}

void ExpenseClassied::slot_functions()
{
    connect(listWidget, &QListWidget::currentRowChanged, this, &ExpenseClassied::show_keywords);
    connect(pushButton_add_k, &QPushButton::clicked, this, &ExpenseClassied::add_category);
    connect(pushButton_modify_1, &QPushButton::clicked, this, &ExpenseClassied::modify_category);
    connect(pushButton_remove_k, &QPushButton::clicked, this, &ExpenseClassied::remove_category);
    connect(pushButton_add_v, &QPushButton::clicked, this, &ExpenseClassied::add_keywords);
    connect(pushButton_modify_2, &QPushButton::clicked, this, &ExpenseClassied::modify_keyword);
    connect(pushButton_remove_v, &QPushButton::clicked, this, &ExpenseClassied::remove_keyword);
    connect(pushButton_save, &QPushButton::clicked, this, &ExpenseClassied::save_the_dct);
    connect(pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void ExpenseClassied::refresh(int row)
{
    // Clearing and refilling would otherwise emit currentRowChanged and run show_keywords on a
    // half-filled list. With the signals blocked, the keywords have to be shown by the direct call
    // below.
    const QSignalBlocker block(listWidget);
    listWidget->clear();
    listWidget_2->clear();
    // Row i of the list is entry i of dict_. The other methods index dict_ by list row, so every
    // change to the categories must be followed by a refresh.
    for (const auto& category : dict_)
        listWidget->addItem(category.first);
    // Row 0 of an empty mapping and a row of -1 both fail this test, which leaves no keywords
    // shown.
    if (row >= 0 && row < dict_.size()) {
        listWidget->setCurrentRow(row);
        show_keywords(row);
    }
}

void ExpenseClassied::show_keywords(int row)
{
    listWidget_2->clear();
    // The list widget reports -1 when no row is current; the keyword list then stays empty.
    if (row >= 0 && row < dict_.size())
        listWidget_2->addItems(dict_.at(row).second);
}

std::optional<QString> ExpenseClassied::current_category() const
{
    const int row = listWidget->currentRow();
    if (row < 0 || row >= dict_.size())
        return std::nullopt;
    return dict_.at(row).first;
}

// The operations remember which category (and keyword) was current when the
// user opened the window, and act on that one when the user confirms, even if
// another row was clicked meanwhile.

void ExpenseClassied::add_category()
{
    ask_text(QStringLiteral("增加费用种类"), QStringLiteral("请输入新增费用的名称："), QString(),
             [this](const QString& text) {
                 landuo::Status s = cls::add_category(dict_, text);
                 if (s.ok())
                     refresh(cls::category_index(dict_, text));  // the new category stays chosen
                 return s;
             });
}

void ExpenseClassied::modify_category()
{
    const auto current = current_category();
    if (!current)
        return;
    const QString name = *current;
    ask_text(QStringLiteral("修改费用种类"), QStringLiteral("请输入新名称："), name,
             [this, name](const QString& text) {
                 // If the category was removed meanwhile, the lookup gives -1, the rename changes
                 // nothing and reports success, and the window closes.
                 landuo::Status s = cls::rename_category(dict_, cls::category_index(dict_, name), text);
                 if (s.ok())
                     refresh(cls::category_index(dict_, text));  // where the sorted list put it
                 return s;
             });
}

void ExpenseClassied::remove_category()
{
    const auto current = current_category();
    if (!current)
        return;
    const QString name = *current;
    ask_confirmation(QStringLiteral("删除费用"), QStringLiteral("正在删除费用种类"),
                     QStringLiteral("所选费用种类将被删除！\n点击【确定】以删除；点击【取消】则返回"),
                     [this, name] {
                         // A category already gone gives -1, which remove_category ignores.
                         cls::remove_category(dict_, cls::category_index(dict_, name));
                         refresh(0);
                         return true;
                     });
}

void ExpenseClassied::add_keywords()
{
    const auto current = current_category();
    if (!current)
        return;
    const QString name = *current;
    ask_text(QStringLiteral("增加关键词：%1").arg(name),
             QStringLiteral("请输入【%1】的新增关键词（空格隔开）：").arg(name), QString(),
             [this, name](const QString& text) {
                 // Looked up on each confirmation and not kept from the opening, because a rename
                 // in between may have sorted the categories into other places.
                 const int index = cls::category_index(dict_, name);
                 landuo::Status s = cls::add_keywords(dict_, index, text);
                 if (s.ok())
                     refresh(index < 0 ? 0 : index);
                 return s;
             });
}

void ExpenseClassied::modify_keyword()
{
    const auto current = current_category();
    const int row = listWidget_2->currentRow();
    if (!current || !listWidget_2->currentItem() || row < 0)
        return;
    const QString name = *current;
    const QString keyword = listWidget_2->currentItem()->text();
    ask_text(QStringLiteral("修改"), QStringLiteral("请输入新名称："), keyword,
             [this, name, keyword, row](const QString& text) {
                 const int index = cls::category_index(dict_, name);
                 if (index < 0)
                     return landuo::Status::success();
                 const QStringList& words = dict_.at(index).second;
                 // The remembered row is used only while it still holds the same text; otherwise
                 // the keyword is searched for. If it was at row 2 and row 0 has been removed
                 // since, the search finds it at row 1. The size test must come first, as the list
                 // may have become shorter.
                 const int at = row < words.size() && words.at(row) == keyword ? row : words.indexOf(keyword);
                 if (at < 0)
                     return landuo::Status::success();
                 landuo::Status s = cls::rename_keyword(dict_, index, at, text);
                 if (s.ok())
                     refresh(index);
                 return s;
             });
}

void ExpenseClassied::remove_keyword()
{
    const auto current = current_category();
    if (!current)
        return;
    const QString name = *current;
    const QString keyword = listWidget_2->currentItem() ? listWidget_2->currentItem()->text() : QString();
    // Kept apart from the text, so that "no keyword chosen" is not confused with a keyword whose
    // text is empty.
    const bool chosen = listWidget_2->currentItem() != nullptr;
    ask_confirmation(QStringLiteral("删除关键词"), QStringLiteral("正在删除关键词"),
                     QStringLiteral("所选关键词将被删除！\n点击【确定】以删除；点击【取消】则返回"),
                     [this, name, keyword, chosen] {
                         QString target = keyword;
                         QString category = name;
                         if (!chosen) {
                             // Nothing was chosen on opening: take what is current now.
                             if (!listWidget_2->currentItem())
                                 return false;
                             // Keyword and category are both taken afresh here, so that they
                             // belong together even if another category was clicked since the
                             // window opened.
                             target = listWidget_2->currentItem()->text();
                             category = current_category().value_or(QString());
                         }
                         const int index = cls::category_index(dict_, category);
                         cls::remove_keyword(dict_, index, target);
                         refresh(index < 0 ? 0 : index);
                         return true;
                     });
}

void ExpenseClassied::save_the_dct() { landuo::state::save_the_dct(dict_, *reporter_); }

void ExpenseClassied::ask_text(const QString& title, const QString& prompt, const QString& initial,
                               std::function<landuo::Status(const QString&)> apply)
{
    auto* window = new landuo::windows::SingleLineInputWindow(400, 150, title, prompt);
    window->lineEdit_input->setText(initial);
    connect(window->pushButton_cancel, &QPushButton::clicked, window, &QWidget::close);
    QPointer<landuo::windows::SingleLineInputWindow> guard(window);
    // Passing this as context ends the connection when the editor is destroyed, so apply cannot
    // run on a dict_ that no longer exists. The guard covers the other side: it turns null when
    // the input window is deleted.
    connect(window->pushButton_ok, &QPushButton::clicked, this, [this, guard, apply] {
        if (!guard)
            return;
        const landuo::Status s = apply(guard->lineEdit_input->text());
        // Returning before the close keeps the window and the typed text for another try.
        if (!s.ok()) {
            warn(s.error());
            return;
        }
        guard->close();
    });
    inputWindow_ = window;
}

void ExpenseClassied::ask_confirmation(const QString& title, const QString& headline, const QString& text,
                                       std::function<bool()> confirmed)
{
    auto* window = new landuo::windows::ConfirmationWindow(800, 300, title, headline, text);
    QPointer<landuo::windows::ConfirmationWindow> guard(window);
    // The guard is tested before confirmed(), so the action does not run once the window is gone.
    // A false from confirmed() leaves the window open.
    connect(window->pushButton_ok, &QPushButton::clicked, this, [guard, confirmed] {
        if (guard && confirmed())
            guard->close();
    });
    confirmationWindow_ = window;
}

void ExpenseClassied::warn(const QString& text)
{
    landuo::Message m;
    m.width = 500;
    m.height = 200;
    m.title = QStringLiteral("Warning");
    m.text = text;
    reporter_->message(m);
}
