/*
 * Compares a platform export with the summary and prints the differences as JSON lines. The
 * arguments are reduced to two or three paths, these are checked, and only a successful comparison
 * reaches the printing. Every failure returns before that, so standard output is then left empty
 * and the exit status tells bad usage from bad input.
 */
#include "cli/cmd_compare.h"

#include "reconciliation/comparison.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace landuo::cli {
namespace {

// Compact JSON of one object; its members come out in alphabetical order,
// which for these names is the documented one.
QString jsonLine(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void printEntries(const char* list, const std::vector<reconciliation::DiffEntry>& entries, QTextStream& out)
{
    for (const reconciliation::DiffEntry& e : entries) {
        out << jsonLine({{QStringLiteral("list"), QString::fromLatin1(list)},
                         {QStringLiteral("n"), e.n},
                         {QStringLiteral("number"), e.number},
                         {QStringLiteral("seller"), e.seller}})
            << '\n';
    }
}

}  // namespace

int runCompareCommand(const QStringList& argsIn, Io& io)
{
    QStringList args = argsIn;
    QString issued;
    const int flag = args.indexOf(QStringLiteral("--issued"));
    // The option and its value are cut out wherever they stand, leaving the two positional paths.
    // From A, --issued, I, B the flag index is 1, issued becomes I, and A, B remain.
    if (flag >= 0) {
        if (flag + 1 >= args.size()) {
            io.err << "usage: landuo-cli compare RECEIVED_EXPORT SUMMARY [--issued ISSUED_EXPORT]\n";
            return kBadUsage;
        }
        issued = args[flag + 1];
        args.erase(args.begin() + flag, args.begin() + flag + 2);
    }
    // Also catches a repeated --issued: only the first pair was removed, so two paths and a second
    // pair make 4 words.
    if (args.size() != 2) {
        io.err << "usage: landuo-cli compare RECEIVED_EXPORT SUMMARY [--issued ISSUED_EXPORT]\n";
        return kBadUsage;
    }

    // Collects the messages of the path check instead of showing them; they are printed only when
    // the check yields no paths.
    RecordingReporter warnings;
    const auto paths = reconciliation::check_path_if_right(args[0], issued, args[1], warnings);
    if (!paths) {
        for (const Message& m : warnings.messages)
            io.err << m.text << '\n';
        return 1;
    }
    const auto result = reconciliation::compare_with_platform(*paths);
    if (!result) {
        io.err << reconciliation::readFailure(result.error()).text << '\n';
        return 1;
    }
    printEntries("platform_only", result->platformOnly, io.out);
    printEntries("summary_only", result->summaryOnly, io.out);
    // The closing line has no "list" member, which tells it from the entries. The sizes are cast
    // to int because QJsonValue has no unambiguous conversion from size_t.
    io.out << jsonLine({{QStringLiteral("platform_only"), int(result->platformOnly.size())},
                        {QStringLiteral("summary_only"), int(result->summaryOnly.size())}})
           << '\n';
    return 0;
}

}  // namespace landuo::cli
