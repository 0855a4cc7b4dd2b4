#pragma once
// Which of the seven kinds a page is, decided from its lines.

#include <QString>
#include <QStringList>

namespace landuo::recognition {

// The kind label ("电子普票" … "铁客专票") or "unknown". The lines are
// examined from the top and the first line that passes any of the kind tests
// decides; on that line the tests are tried in their fixed order.
QString identify_receipt(const QStringList& lines);

}  // namespace landuo::recognition
