/*
 * Mounts a tmpfs of the wanted size on a fresh temporary folder and takes both away again on
 * destruction. Each step that fails leaves path_ empty, which is what active() and the destructor
 * go by.
 */
#include "tests/support/small_disk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace landuo::test {

SmallDisk::SmallDisk(long long bytes)
{
#ifdef Q_OS_LINUX
    // Once per process: a mount namespace of its own, whose mounts do not
    // propagate back.
    static const bool privateMounts =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!privateMounts)
        return;
    // mkdtemp() replaces the X's in this buffer, so it holds the real folder name afterwards.
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/landuo-small-disk-XXXXXX";
    if (!mkdtemp(folder.data()))
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        // The destructor does nothing while path_ is empty, so the folder has to go here.
        rmdir(folder.constData());
        return;
    }
    path_ = QString::fromLocal8Bit(folder);
#else
    (void)bytes;
#endif
}

SmallDisk::~SmallDisk()
{
#ifdef Q_OS_LINUX
    if (!active())
        return;
    const QByteArray folder = path_.toLocal8Bit();
    // MNT_DETACH lets the unmount succeed with files still open; rmdir() needs the mount gone
    // first.
    umount2(folder.constData(), MNT_DETACH);
    rmdir(folder.constData());
#endif
}

void SmallDisk::fillUpTo(long long bytes) const
{
    QFile filler(path_ + QStringLiteral("/filler.bin"));
    // Unbuffered, so each block reaches the file system before the free space is read again.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (QStorageInfo(path_).bytesAvailable() >= bytes && filler.write(block) == block.size()) { }
}

}  // namespace landuo::test
