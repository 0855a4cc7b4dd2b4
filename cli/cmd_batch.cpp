/*
 * Runs the invoice batch over one folder and reports through two text streams. The arguments are
 * turned into options and a folder, then BatchRun calls back into two small adapters that write
 * its output as it comes. The exit status is worked out afterwards from the flag kept in the hooks
 * and the run's last save result.
 */
#include "cli/cmd_batch.h"

#include "batch/batch_run.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace landuo::cli {
namespace {

// Flushes after each line, so progress shows while the batch is still running and the two streams
// keep their order on a shared terminal.
class CliReporter final : public Reporter {
public:
    explicit CliReporter(Io& io) : io_(io) { }
    void message(const Message& m) override
    {
        io_.err << m.title << ": " << m.text << '\n';
        io_.err.flush();
    }
    void progress(const QString& line) override
    {
        io_.out << line << '\n';
        io_.out.flush();
    }

private:
    Io& io_;
};

class CliHooks final : public batch::BatchHooks {
public:
    explicit CliHooks(Io& io) : io_(io) { }
    void showReport(const QString& report) override
    {
        io_.out << report << '\n';
        io_.out.flush();
    }
    void ownCompanyMissing() override
    {
        // Remembered because the exit status is decided only after the run, where this flag turns
        // it into 1.
        companyMissing = true;
        io_.err << QStringLiteral("尚未设置本公司名称及税号，本次未录入任何发票。请先运行：\n"
                                  "  landuo-cli company 公司名称 18位税号\n");
        io_.err.flush();
    }
    bool companyMissing = false;

private:
    Io& io_;
};

void usage(Io& io) { io.err << "usage: landuo-cli batch FOLDER [--no-rename] [--no-merge]\n"; }

}  // namespace

int runBatchCommand(const QStringList& args, Io& io)
{
    batch::BatchOptions options;
    QString folder;
    for (const QString& a : args) {
        // The known options are matched first; after them anything else starting with "--", or a
        // second folder, is bad usage.
        if (a == QLatin1String("--no-rename"))
            options.rename = false;
        else if (a == QLatin1String("--no-merge"))
            options.merge = false;
        else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            usage(io);
            return kBadUsage;
        } else
            folder = a;
    }
    if (folder.isEmpty()) {
        usage(io);
        return kBadUsage;
    }
    const QFileInfo info(folder);
    // An existing path that is a plain file also fails here and gives status 2, before the run is
    // set up.
    if (!info.isDir()) {
        io.err << QStringLiteral("文件夹不存在：") << folder << '\n';
        return kBadUsage;
    }

    CliReporter reporter(io);
    CliHooks hooks(io);
    batch::BatchRun run(reporter, hooks);
    run.read_text(batch::listFolder(info.absoluteFilePath()), options);
    if (hooks.companyMissing || run.lastSaveResult() == batch::SaveResult::Failure)
        return 1;
    return 0;
}

int runBatchCommand(const QStringList& args)
{
    QTextStream out(stdout), err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    // Io holds references, so both streams must live until the call returns. Their codec is set
    // before anything is written.
    Io io {out, err};
    return runBatchCommand(args, io);
}

}  // namespace landuo::cli
