#pragma once
// A state file in a fresh temporary folder for each test, and helpers to
// read and write it byte for byte.

#include "core/reporter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace landuo::test {

class StateSandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path() const;                       // the state file
    QByteArray bytes() const;                   // its content (empty when missing)
    void write(const QByteArray& content) const;
    static QByteArray gbk(const QString& text);  // GBK bytes of a text

    QTemporaryDir dir;
    RecordingReporter reporter;
};

// Lifts a limit on the size of files this process may write (to stand in
// for a full disk); the old limit comes back at destruction.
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
