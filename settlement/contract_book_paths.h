#pragma once
// The settings window of the two contract books ("合同台账"): where the
// PurchaseContractBook and the SalesContractBook are, each with a button to
// choose another. A chosen book is checked for its sheet before anything is
// remembered; "确认" keeps the changed paths in the state file, "取消" none.

#include "state/program_values.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace landuo::settlement {

class ContractBookPaths : public QWidget {
    Q_OBJECT
public:
    // Shows itself; deleted once closed.
    explicit ContractBookPaths(const state::ProgramValues& values);

    QLineEdit* lineEdit_purchase = nullptr;
    QLineEdit* lineEdit_sales = nullptr;
    QPushButton* pushButton_purchase = nullptr;
    QPushButton* pushButton_sales = nullptr;
    QPushButton* pushButton_confirm = nullptr;
    QPushButton* pushButton_return = nullptr;
    // The message window shown last.
    QPointer<QWidget> msg_window;

public slots:
    void confirm();

private:
    // The file dialog for one book; a book that passes the check goes into its field.
    void choose(bool purchase);

    const state::ProgramValues& values_;
};

}  // namespace landuo::settlement
