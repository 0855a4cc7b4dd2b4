#pragma once
// Summary workbooks for the manual entry tests, written by the real batch run
// (the recogniser is replaced: each fixture PDF stands for a given invoice).
// The clock is pinned to 6 June 2024 (fiscal May 2024) and the state file of
// a temporary folder holds the own company.

#include "core/clock.h"
#include "tests/support/fixed_clock.h"
#include "xlsx/xlsx.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace landuo::test {

inline const QString kOwnName = QStringLiteral("岚朵科技有限公司");
inline const QString kOwnId = QStringLiteral("91110108MA01ABCD5X");

class ManualEntryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Books `expenses` ordinary invoices bought by the own company and
    // `purchases` special ones sold to it with the batch run into a new
    // workbook of a fresh folder; the path of the workbook.
    QString batchWorkbook(int expenses, int purchases);

    xlsx::Workbook open(const QString& path) const;
    static QByteArray bytes(const QString& path);

    QTemporaryDir dir;
    FixedClock clock {QDateTime(QDate(2024, 6, 6), QTime(10, 0))};

private:
    int folders_ = 0;
};

}  // namespace landuo::test
