#pragma once
// The accounting month of a reference serial or a month text, whatever its
// spelling: "2024050012" and nine-digit serials, the older "2024-05_0012"
// and "2024-5_12", and the month texts "202405", "2024-05" and "2024-5" all
// name May 2024. One month has one spelling in names: "2024-05".

#include <QString>
#include <optional>

namespace landuo::records {

struct AccountingMonth {
    int year = 0;
    int month = 0;

    // "202405": the form the month lists show.
    QString compact() const;
    // "2024-05": the form every name made for the month begins with.
    QString prefix() const;

    bool operator==(const AccountingMonth& o) const { return year == o.year && month == o.month; }
    bool operator!=(const AccountingMonth& o) const { return !(*this == o); }
};

// The month a serial or month text names; nothing for a text that names none
// (a blank serial, "无", a month 13).
std::optional<AccountingMonth> accountingMonth(const QString& text);

}  // namespace landuo::records
