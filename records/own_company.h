#pragma once
// OwnCompany: the user's own company, a name and an 18-character tax ID. It
// decides which invoices are input, output or expense, the class prefix of
// unified names, the buyer of railway tickets that name none and the default
// buyer of manual entry.

#include <QString>

namespace landuo::records {

struct OwnCompany {
    QString name;
    QString id;  // the 18-character tax ID
    bool operator==(const OwnCompany& o) const { return name == o.name && id == o.id; }
    bool operator!=(const OwnCompany& o) const { return !(*this == o); }
};

// Length of a tax ID.
inline constexpr int kTaxIdLength = 18;

}  // namespace landuo::records
