#include "core/atomic_file.h"

#include <QDir>
#include <QSaveFile>

namespace landuo {
namespace {
QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件【%1】：%2").arg(QDir::toNativeSeparators(path), reason);
}
}  // namespace

Status writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(failure(path, file.errorString()));
    // The explicit flush matters: QSaveFile::commit() in Qt 5 does not notice a
    // write error that only shows when its buffer is flushed, and would rename
    // a cut-off file over the old one.
    if (!write(file) || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Status::failure(failure(path, reason));
    }
    if (!file.commit())
        return Status::failure(failure(path, file.errorString()));
    return Status::success();
}

Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, [&bytes](QIODevice& device) {
        return device.write(bytes) == bytes.size();
    });
}

}  // namespace landuo
