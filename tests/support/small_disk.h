#pragma once
// A folder on a small file system of its own, to fill a disk for real: a
// tmpfs mounted in a mount namespace of this process alone, so nothing shows
// outside the test and nothing is left behind. Where the system does not
// allow it (not root, no namespaces, not Linux) active() is false and the test
// should skip.

#include <QString>

namespace landuo::test {

class SmallDisk {
public:
    explicit SmallDisk(long long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool active() const { return !path_.isEmpty(); }
    // The mounted folder (empty when not active).
    QString path() const { return path_; }
    // Fills the disk with a file of its own until fewer than `bytes` are free.
    void fillUpTo(long long bytes) const;

private:
    QString path_;
};

}  // namespace landuo::test
