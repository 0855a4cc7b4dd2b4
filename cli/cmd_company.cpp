#include "cli/cmd_batch.h"

#include "state/own_company.h"
#include "state/state_file.h"

#include <QTextStream>

namespace landuo::cli {
namespace {

class ErrReporter final : public Reporter {
public:
    explicit ErrReporter(QTextStream& err) : err_(err) { }
    void message(const Message& m) override { err_ << m.title << ": " << m.text << '\n'; }
    void progress(const QString& line) override { err_ << line << '\n'; }

private:
    QTextStream& err_;
};

}  // namespace

int runCompanyCommand(const QStringList& args, Io& io)
{
    if (args.size() != 2) {
        io.err << "usage: landuo-cli company NAME TAX_ID\n";
        return kBadUsage;
    }
    ErrReporter reporter(io.err);
    // A state file made here starts with the welcome flag, as the program's own does.
    if (state::is_valid_company_entry(args[0], args[1]) && !state::ensureStateFile(reporter))
        return 1;
    // No working folder has been chosen on the command line: the line after
    // the company record stays empty, as in the company window.
    const Status s = state::store_company_entry(args[0], args[1], QString(), reporter);
    io.err.flush();
    if (!s)
        return 1;
    io.out << QStringLiteral("已保存：") << args[0] << ' ' << args[1] << '\n';
    return 0;
}

int runCompanyCommand(const QStringList& args)
{
    QTextStream out(stdout), err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    Io io {out, err};
    return runCompanyCommand(args, io);
}

}  // namespace landuo::cli
