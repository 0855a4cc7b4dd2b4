#pragma once
// A state file in a fresh temporary folder for each test, and helpers to
// read and write it byte for byte.

#include "tests/support/file_size_limit.h"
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

    QString path() const;      // the state file
    QByteArray bytes() const;  // its content (empty when missing)
    void write(const QByteArray& content) const;
    static QByteArray gbk(const QString& text);  // GBK bytes of a text

    QTemporaryDir dir;
    RecordingReporter reporter;
};

}  // namespace landuo::test
