/*
 * Points the program's state file path at a file in the test's own temporary folder and clears
 * both stored paths afterwards, so no test inherits another's. The byte helpers ask for the
 * current path at each call, so they follow a test that redirects it.
 */
#include "state_sandbox.h"

#include "state/state_file.h"
#include "state/total_summary.h"
#include "core/textfile.h"

#include <QFile>

namespace landuo::test {

void StateSandbox::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    state::setStateFilePath(dir.filePath(QStringLiteral("supdata.dat")));
    state::set_total_summary_file_path(QString());
}

void StateSandbox::TearDown()
{
    state::setStateFilePath(QString());
    state::set_total_summary_file_path(QString());
}

QString StateSandbox::path() const { return state::stateFilePath(); }

QByteArray StateSandbox::bytes() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void StateSandbox::write(const QByteArray& content) const
{
    QFile file(path());
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray StateSandbox::gbk(const QString& text)
{
    bool ok = false;
    const QByteArray out = textfile::encodeGbk(text, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return out;
}

}  // namespace landuo::test
