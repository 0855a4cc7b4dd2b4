#pragma once
// Limits the size of files this process may write, to stand in for a full
// disk; the old limit comes back at destruction. Where the system has no such
// limit, active() is false and the test should skip.

namespace landuo::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
    unsigned long long oldSoft_ = 0;
};

}  // namespace landuo::test
