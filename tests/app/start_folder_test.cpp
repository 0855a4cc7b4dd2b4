// Where the program works (its state file's folder): an installed program
// never works in the root folder or inside its installation.
#include "app/start_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace landuo::shell {
namespace {

TEST(StartFolder, InstalledProgramLeavesRootAndItsInstallation)
{
    QTemporaryDir tmp;
    const QString usr = tmp.filePath(QStringLiteral("usr"));
    QDir().mkpath(usr + QStringLiteral("/bin"));
    QDir().mkpath(usr + QStringLiteral("/share/landuo"));
    const QString work = tmp.filePath(QStringLiteral("books"));
    QDir().mkpath(work);
    const QString home = tmp.filePath(QStringLiteral("home"));
    const QString bin = usr + QStringLiteral("/bin");

    struct Case {
        QString current;
        QString expected;
    };
    const Case cases[] = {
        {QDir::rootPath(), home},
        {usr, home},
        {bin, home},
        {usr + QStringLiteral("/share/landuo"), home},
        {tmp.filePath(QStringLiteral("gone")), home},  // not a folder any more
        {work, work},                                  // a terminal in the books' folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(start_folder(c.current, bin, home), c.expected) << c.current.toStdString();
}

TEST(StartFolder, ProgramOutsideAnInstallationStaysWhereItStarts)
{
    QTemporaryDir tmp;
    const QString bin = tmp.filePath(QStringLiteral("build/bin"));
    QDir().mkpath(bin);
    EXPECT_EQ(start_folder(QDir::rootPath(), bin, QStringLiteral("/home/x")), QDir::rootPath());
    EXPECT_EQ(start_folder(bin, bin, QStringLiteral("/home/x")), bin);
}

}  // namespace
}  // namespace landuo::shell
