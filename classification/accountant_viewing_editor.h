#pragma once
// AccountantView: the editor of the non-business keyword list. One list row
// per entry: the keyword and a check box that shows (and switches) its flag.
// "修改" or a double click edits a keyword in place, committed by Enter or by
// moving to another row; "—" deletes after a question; "+" asks for a new
// keyword through the modal text dialog. Every edit changes only this
// window's working list; "保存" stores it when it differs from the stored one.
//
// Modal questions go through landuo::dialogs(), messages through the Reporter.
// Parentless, non-modal, shown at once, deleted once closed.

#include "classification/non_business_keywords.h"

#include "ui_ui_accountant_viewing_editor.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QListWidgetItem;

namespace landuo {
class Reporter;
}

class AccountantView : public QWidget, public Ui_NotBusinessRelated {
    Q_OBJECT
public:
    // Messages go to `reporter`; without one, to the standard message window
    // and message boxes.
    explicit AccountantView(landuo::Reporter* reporter = nullptr);
    ~AccountantView() override;

    // The stored NonBusinessKeywordList (or the built-in one); needs no window.
    static landuo::classification::NonBusinessKeywordList reading_keywords();

    const landuo::classification::NonBusinessKeywordList& working_list() const { return list_; }
    // The row under edit, or -1.
    int editing_row() const { return editingRow_; }

public slots:
    // Puts the current row under edit.
    void enable_editing();
    // Commits the edit in progress (nothing when no row is under edit).
    void save_changes();
    void delete_current_item();
    void add_new_item();
    // Stores the working list when it differs from the stored one; an edit in
    // progress is committed first.
    void save_irrevelant_keywords_list();

private:
    void start_initialization();
    void slot_functions();

    // Clears the list and adds one row per entry; row 1 becomes current.
    void refresh();
    void add_row(int index);
    void flag_changed(QListWidgetItem* item, bool ticked);
    void warn(const QString& text);

    landuo::classification::NonBusinessKeywordList list_;
    int editingRow_ = -1;
    std::unique_ptr<landuo::Reporter> ownReporter_;  // before reporter_, which may point to it
    landuo::Reporter* reporter_;
};
