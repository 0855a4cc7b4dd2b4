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
// place of its first row and the remark of its last row. lookup(text) finds the
// first key, in mapping order, that contains the text, through an index of the
// keys' substrings of that length (built once per length asked).
class RemarkMap {
public:
    void set(const QString& key, const QString& remark);
    int size() const { return int(keys_.size()); }
    const QString& key(int i) const { return keys_[size_t(i)]; }
    const QString& remark(int i) const { return remarks_[size_t(i)]; }
    // Index of the first key containing `text`, or -1 (also for empty text).
    int lookup(const QString& text) const;

private:
    std::vector<QString> keys_;
    std::vector<QString> remarks_;
    QHash<QString, int> place_;
    mutable QHash<int, QHash<QString, int>> byLength_;
};

// Reads "信息汇总表" of the received export (and of the issued one, when given).
Result<RemarkMap> read_remarks(const PlatformPaths& paths);

// add_remark_info_from_platform after the path check: the browser text, or
// nothing after a message has gone to the reporter.
std::optional<BrowserText> add_remark_info_from_platform(const PlatformPaths& paths, Reporter& reporter);

}  // namespace landuo::reconciliation
