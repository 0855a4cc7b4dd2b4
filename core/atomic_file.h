#pragma once
// Writing a user's file so that a failure or a crash leaves the old file as it
// was: the bytes go to a temporary file in the same folder, which is renamed
// over the target only when everything is written and flushed.
//
// The temporary files are named "~岚朵临时文件-XXXXXX.tmp" (six random
// letters and digits), whatever the target: a user sees at once what they
// are, and no listing of PDFs or workbooks by name can take a leftover one
// (from a crash or a kill) for a file of its own kind.

#include "core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QTemporaryFile>
#include <functional>

namespace landuo {

// Takes the place of QSaveFile, whose temporary file "<target>.XXXXXX" keeps
// the target's name and extension. open() creates the temporary file beside
// the target (with the target's permissions when it exists); commit() flushes
// it to the disk and renames it over the target; when commit() is not reached
// or fails, the temporary file is removed and the target stays as it was.
// A failed write reports its cause in errorString(): "磁盘空间不足" when the
// disk is full, otherwise the system's description.
class SaveFile : public QTemporaryFile {
public:
    explicit SaveFile(const QString& target);
    ~SaveFile() override;

    // Only writing is supported; `mode` must include WriteOnly.
    bool open(OpenMode mode) override;
    bool commit();
    void cancelWriting();
    // The target path.
    QString targetName() const { return target_; }

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    void setFailure(const QString& reason);
    QString target_;
    bool failed_ = false;
};

// Whether `fileName` (no folder) is one of the temporary files SaveFile makes.
bool isOwnTemporaryFile(const QString& fileName);
// Removes the temporary files of SaveFile in `folder` last written before
// `before` (left by a crash or a kill); the number removed. Files still being
// written by another running copy are newer and stay.
int removeStaleTemporaryFiles(const QString& folder, const QDateTime& before);

// Why a write into `folder` failed: "磁盘空间不足" when the folder's disk has
// fewer than `needed` bytes free (or the system said so), otherwise
// `systemReason`, or "系统未说明原因" when the system gave none.
QString writeFailureReason(const QString& folder, const QString& systemReason, qint64 needed,
                           bool systemSaysDiskFull = false);

// `write` streams the new content into the device and returns false on failure.
Status writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace landuo
