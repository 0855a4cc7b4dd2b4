/*
 * Replaces files so that the target holds either its old content or the complete new one. Data
 * goes into a temporary file beside the target, and commit forces it to the disk and renames it
 * over the target; a failure on the way removes the temporary file and keeps the reason for the
 * caller. The order is open, write, then commit or cancelWriting, which writeFileAtomically
 * carries out for callers that have a function or bytes to write. Temporary files left by an
 * interrupted run are recognised by their name and can be cleared by age.
 */
#include "core/atomic_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace landuo {
namespace {

// These two strings build the name, filter the folder listing and form the check in
// isOwnTemporaryFile. After a change, leftovers with the former name are no longer found.
const QString kTemporaryPrefix = QStringLiteral("~岚朵临时文件-");
const QString kTemporarySuffix = QStringLiteral(".tmp");

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件【%1】：%2").arg(QDir::toNativeSeparators(path), reason);
}

// The file's data and size on the disk, not only in the system's cache, so a
// power cut after the rename cannot leave an empty or cut-off target.
bool syncToDisk(int handle)
{
    // A negative handle means there is no system file to flush, which counts as success.
    if (handle < 0)
        return true;
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// Goes through UTF-8 explicitly, since on Windows a narrow string would be read in the local code
// page and Chinese names would break.
std::filesystem::path fsPath(const QString& path) { return std::filesystem::u8path(path.toStdString()); }

// The file a write to `path` replaces: a symbolic link's target, so the link stays.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

}  // namespace

// The temporary file lies in the folder of the resolved target, so the rename stays within one
// folder. The base class is built before target_, which is why the path is resolved again instead
// of using the member.
SaveFile::SaveFile(const QString& target)
    : QTemporaryFile(QFileInfo(resolvedTarget(target)).absolutePath() + QLatin1Char('/') + kTemporaryPrefix +
                     QStringLiteral("XXXXXX") + kTemporarySuffix),
      target_(resolvedTarget(target))
{
}

SaveFile::~SaveFile() = default;  // an uncommitted temporary file is removed

bool SaveFile::open(OpenMode mode)
{
    if (!(mode & QIODevice::WriteOnly)) {
        setErrorString(QStringLiteral("只能以写入方式打开"));
        return false;
    }
    // A new attempt starts without the failure of an earlier one.
    failed_ = false;
    // Unbuffered: every write reaches the file at once, so a failure is seen
    // (and its cause found) while the temporary file still fills the disk.
    if (!QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const QFileInfo existing(target_);
    // The rename brings along the permissions of the temporary file, which QTemporaryFile creates
    // for the owner alone, so those of the existing target are copied first. A new file gets owner
    // write and general read.
    setPermissions(existing.exists()
                       ? existing.permissions()
                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                             QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

// Repeats partial writes until everything is out. If 60 of 100 bytes are written and the next call
// fails, it returns 60 and looks for the cause with 40 bytes still needed. Stopping at 0 as well
// as at -1 prevents an endless loop.
qint64 SaveFile::writeData(const char* data, qint64 len)
{
    qint64 done = 0;
    while (done < len) {
        const qint64 n = QTemporaryFile::writeData(data + done, len - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done < len) {
        // A short write sets no error of its own; the next one tells why.
        setFailure(writeFailureReason(QFileInfo(fileName()).absolutePath(), errorString(), len - done,
                                      error() == QFileDevice::ResourceError));
        return done > 0 ? done : -1;
    }
    return done;
}

void SaveFile::setFailure(const QString& reason)
{
    failed_ = true;
    setErrorString(reason);
}

// A failed write is remembered in failed_, so commit refuses even if the caller ignored the short
// count. A file that is not open returns false without further action.
bool SaveFile::commit()
{
    if (!isOpen())
        return false;
    QString reason;
    if (failed_) {
        reason = errorString();
    } else if (!flush() || !syncToDisk(handle())) {
        reason = writeFailureReason(QFileInfo(fileName()).absolutePath(), errorString(), 1);
    } else {
        // Closed before the rename, because Windows does not normally rename a file that is still
        // open.
        close();
        std::error_code ec;
        // Unlike QFile::rename, this replaces an existing target.
        std::filesystem::rename(fsPath(fileName()), fsPath(target_), ec);
        if (!ec) {
            // The temporary name no longer belongs to this object, so the destructor must not try
            // to remove it.
            setAutoRemove(false);
            return true;
        }
        reason = QString::fromLocal8Bit(ec.message().c_str());
    }
    cancelWriting();
    setFailure(reason);  // removing the temporary file cleared it
    return false;
}

// The reason is saved first because closing and removing clear the error string; it is put back
// only after a failed write.
void SaveFile::cancelWriting()
{
    const QString reason = errorString();
    const bool failed = failed_;
    if (isOpen())
        close();
    remove();
    if (failed)
        setFailure(reason);
}

bool isOwnTemporaryFile(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^%1[A-Za-z0-9]{6}%2$")
            .arg(QRegularExpression::escape(kTemporaryPrefix), QRegularExpression::escape(kTemporarySuffix)));
    return pattern.match(fileName).hasMatch();
}

// The wildcard only narrows the listing; the exact pattern with six letters or digits decides.
// Files modified at or after the given time stay, and one that cannot be removed is not counted.
int removeStaleTemporaryFiles(const QString& folder, const QDateTime& before)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {kTemporaryPrefix + QLatin1Char('*') + kTemporarySuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) {
        if (isOwnTemporaryFile(e.fileName()) && e.lastModified() < before &&
            QFile::remove(e.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QString writeFailureReason(const QString& folder, const QString& systemReason, qint64 needed,
                           bool systemSaysDiskFull)
{
    const QString diskFull = QStringLiteral("磁盘空间不足");
    if (systemSaysDiskFull)
        return diskFull;
    // Covers a full disk the system did not name: with 40 bytes needed and 30 available the answer
    // is disk full. At least 1 byte is assumed, so zero free space always qualifies, and a
    // negative, unknown figure is skipped.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < std::max<qint64>(needed, 1))
        return diskFull;
    if (systemReason.isEmpty() || systemReason == QLatin1String("Unknown error") ||
        systemReason == QCoreApplication::translate("QIODevice", "Unknown error"))
        return QStringLiteral("系统未说明原因");
    return systemReason;
}

Status writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(failure(path, file.errorString()));
    if (!write(file)) {
        // Fetched before cancelWriting, which can clear the text when the callback failed for a
        // reason of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return Status::failure(failure(path, reason));
    }
    if (!file.commit())
        return Status::failure(failure(path, file.errorString()));
    return Status::success();
}

// A short write makes the comparison false, so it is treated as a failure and the target stays
// untouched.
Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path,
                               [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

}  // namespace landuo
