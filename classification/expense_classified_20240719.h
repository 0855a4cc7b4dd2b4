#pragma once
// ExpenseClassied: the editor of the expense classification. The left list
// holds the categories, the right one the keywords of the current category;
// each side adds, renames and removes through the single-line input window
// and the confirmation window. Every edit changes only this window's working
// mapping; "保存" stores it when it differs from the stored one, "返回"
// closes the window and drops what was not saved.
//
// The edit rules live in classification/expense_class_editing.h; this class
// shows the mapping and talks to the user. Parentless, non-modal, shown at
// once, deleted once closed.

#include "state/expense_class_dict.h"
#include "windows/LmsgBoxPD.h"
#include "windows/input_single_line.h"

#include "ui_ui_expense_classified.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace landuo {
class Reporter;
}

class ExpenseClassied : public QWidget, public Ui_expense_classified {
    Q_OBJECT
public:
    // Messages go to `reporter`; without one, to the standard message window.
    explicit ExpenseClassied(landuo::Reporter* reporter = nullptr);
    ~ExpenseClassied() override;

    // The stored ExpenseClassDict (or the built-in one); needs no window.
    static landuo::state::ExpenseClassDict read_the_dct();

    const landuo::state::ExpenseClassDict& working_mapping() const { return dict_; }

    // The input or confirmation window opened last (null once closed).
    landuo::windows::SingleLineInputWindow* input_window() const { return inputWindow_; }
    landuo::windows::ConfirmationWindow* confirmation_window() const { return confirmationWindow_; }

public slots:
    void add_category();
    void modify_category();
    void remove_category();
    void add_keywords();
    void modify_keyword();
    void remove_keyword();
    // Stores the working mapping when it differs from the stored one.
    void save_the_dct();

private:
    void start_initialization();
    void slot_functions();

    // Clears both lists, fills the categories, makes `row` current and shows its keywords.
    void refresh(int row = 0);
    void show_keywords(int row);

    // The name of the current category; nothing when there is none.
    std::optional<QString> current_category() const;

    // Opens the input window; on "确定" `apply` gets the text and either
    // succeeds (the window closes) or fails with the message to show (the
    // window stays open with its text).
    void ask_text(const QString& title, const QString& prompt, const QString& initial,
                  std::function<landuo::Status(const QString&)> apply);
    // Opens the confirmation window; `confirmed` runs on "确定" and returns
    // whether the window is done.
    void ask_confirmation(const QString& title, const QString& headline, const QString& text,
                          std::function<bool()> confirmed);
    void warn(const QString& text);

    landuo::state::ExpenseClassDict dict_;
    std::unique_ptr<landuo::Reporter> ownReporter_;  // before reporter_, which may point to it
    landuo::Reporter* reporter_;
    QPointer<landuo::windows::SingleLineInputWindow> inputWindow_;
    QPointer<landuo::windows::ConfirmationWindow> confirmationWindow_;
};
