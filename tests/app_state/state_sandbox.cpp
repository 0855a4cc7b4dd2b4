/*
 * Gives each test its own state file by pointing the state module at a path in a temporary folder,
 * and clears that path again afterwards. The helpers go through the path the module reports, so
 * they touch the same file as the code under test. FileSizeLimit makes writes fail for as long as
 * it lives.
 */
#include "state_sandbox.h"

#include "app/state/state_file.h"
#include "app/state/total_summary.h"
#include "core/textfile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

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

FileSizeLimit::FileSizeLimit(long long bytes)
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of ending the process
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    oldSoft_ = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    limit.rlim_cur = rlim_t(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
    (void)bytes;
#endif
}

FileSizeLimit::~FileSizeLimit()
{
#ifdef Q_OS_UNIX
    // When the limit was never set, oldSoft_ may still be 0, and restoring it would forbid all
    // writing.
    if (!active_)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(oldSoft_);
    setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

}  // namespace landuo::test
