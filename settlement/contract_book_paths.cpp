/*
 * Shows the two contract book paths in read-only fields and lets the user replace them. The fields
 * are the only store of pending choices: choose() puts a checked path into one of them, and
 * confirm() reads both back to save them. Closing the window without confirm() therefore drops
 * whatever was chosen.
 */
#include "settlement/contract_book_paths.h"

#include "core/dialogs.h"
#include "settlement/contract_sync.h"
#include "state/contract_books.h"
#include "windows/LmsgBox.h"
#include "windows/window_icon.h"
#include "windows/window_reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace landuo::settlement {

namespace {

state::ContractBook bookOf(bool purchase)
{
    return purchase ? state::ContractBook::Purchase : state::ContractBook::Sales;
}

QString titleOf(bool purchase)
{
    return purchase ? QStringLiteral("采购合同台账") : QStringLiteral("销售合同台账");
}

}  // namespace

// Keeps a reference to `values`, not a copy, so the caller's object has to outlive the window.
ContractBookPaths::ContractBookPaths(const state::ProgramValues& values) : values_(values)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ContractBookPaths"));
    setWindowTitle(QStringLiteral("指定合同台账的路径"));
    windows::apply_program_icon(this);

    auto* grid = new QGridLayout;
    // `field` and `button` are references to the member pointers, so each call fills in one pair
    // of members. The click handler captures `purchase` by value because it runs long after this
    // constructor and its locals are gone.
    auto row = [&](bool purchase, QLineEdit*& field, QPushButton*& button) {
        const int r = purchase ? 0 : 1;
        grid->addWidget(new QLabel(titleOf(purchase)), r, 0);
        field = new QLineEdit(QDir::toNativeSeparators(state::contract_book_path(bookOf(purchase), values_)));
        field->setReadOnly(true);
        field->setMinimumWidth(420);
        field->setToolTip(field->text());
        grid->addWidget(field, r, 1);
        button = new QPushButton(QStringLiteral("指定…"));
        grid->addWidget(button, r, 2);
        connect(button, &QPushButton::clicked, this, [this, purchase] { choose(purchase); });
    };
    row(true, lineEdit_purchase, pushButton_purchase);
    row(false, lineEdit_sales, pushButton_sales);

    pushButton_return = new QPushButton(QStringLiteral("取消"));
    pushButton_confirm = new QPushButton(QStringLiteral("确认"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pushButton_return);
    buttons->addWidget(pushButton_confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(pushButton_return, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_confirm, &QPushButton::clicked, this, &ContractBookPaths::confirm);
    show();
}

void ContractBookPaths::choose(bool purchase)
{
    QLineEdit* field = purchase ? lineEdit_purchase : lineEdit_sales;
    const QString chosen = dialogs().openFileName(QStringLiteral("请选择【%1】").arg(titleOf(purchase)),
                                                  QFileInfo(QDir::fromNativeSeparators(field->text())).path(),
                                                  QStringLiteral("excel文件(*.xlsx)"));
    // An empty name means the dialog was cancelled; the field keeps its path.
    if (chosen.isEmpty())
        return;
    // The check comes before the field changes, so confirm() meets only the path shown at the
    // start or one that passed.
    if (const Status checked = check_contract_book(chosen, book_kind(bookOf(purchase))); !checked) {
        msg_window = new windows::Information(
            500, 200, QStringLiteral("Warning"),
            checked.error() + QStringLiteral("\n【%1】的路径未更改。").arg(titleOf(purchase)));
        return;
    }
    field->setText(QDir::toNativeSeparators(chosen));
    field->setToolTip(field->text());
}

void ContractBookPaths::confirm()
{
    windows::WindowReporter reporter;
    // The window closes only after both saves succeed. A failed save returns early and leaves it
    // open with the chosen paths still in the fields.
    for (const bool purchase : {true, false}) {
        const QLineEdit* field = purchase ? lineEdit_purchase : lineEdit_sales;
        if (!state::save_contract_book_path(bookOf(purchase), QDir::fromNativeSeparators(field->text()),
                                            values_, reporter))
            return;
    }
    close();
}

}  // namespace landuo::settlement
