#pragma once
// "复制备注": each invoice's platform remark into a "备注" column of every
// sheet of the month's SummaryWorkbook. The workbook keeps everything else
// (formats, other cells) and is saved atomically.

#include "reconciliation/platform_export.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace landuo::reconciliation {

// The ordered mapping key → remark of the exports' item rows: a key keeps the
// place of its first row and the last non-empty remark of its rows.
// lookup(number) finds the key equal to an invoice number: a number that is
// only part of another (123 in 91234) is another invoice.
class RemarkMap {
public:
    void set(const QString& key, const QString& remark);
    int size() const { return int(keys_.size()); }
    const QString& key(int i) const { return keys_[size_t(i)]; }
    const QString& remark(int i) const { return remarks_[size_t(i)]; }
    // Index of the key equal to `number`, or -1 (also for an empty number).
    int lookup(const QString& number) const;

private:
    std::vector<QString> keys_;
    std::vector<QString> remarks_;
    QHash<QString, int> place_;
};

// Reads "信息汇总表" of the received export (and of the issued one, when given).
Result<RemarkMap> read_remarks(const PlatformPaths& paths);

// add_remark_info_from_platform after the path check: the browser text, or
// nothing after a message has gone to the reporter.
std::optional<BrowserText> add_remark_info_from_platform(const PlatformPaths& paths, Reporter& reporter);

}  // namespace landuo::reconciliation
