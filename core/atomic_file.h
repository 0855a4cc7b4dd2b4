#pragma once
// Writing a user's file so that a failure or a crash leaves the old file as it
// was: the bytes go to a temporary file in the same folder, which is renamed
// over the target only when everything is written and flushed.

#include "core/result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace landuo {

// `write` streams the new content into the device and returns false on failure.
Status writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace landuo
