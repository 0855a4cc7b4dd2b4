#include "cli/recognise_command.h"

#include "app/state/own_company.h"

#include <QJsonDocument>

namespace landuo::cli {
namespace {

using recognition::FieldValue;
using recognition::FileRecognition;
using recognition::InvoiceRecord;

QJsonValue jsonValue(const FieldValue& v)
{
    if (v.isText()) return v.asText();
    if (v.isNumber()) return v.asNumber();
    return QJsonValue::Null;
}

QString outcomeName(FileRecognition::Outcome o)
{
    switch (o) {
    case FileRecognition::Outcome::Record: return QStringLiteral("record");
    case FileRecognition::Outcome::Merged: return QStringLiteral("merged");
    case FileRecognition::Outcome::NotRecognised: return QStringLiteral("not_recognised");
    case FileRecognition::Outcome::CannotRead: return QStringLiteral("cannot_read");
    case FileRecognition::Outcome::Error: return QStringLiteral("error");
    }
    return QString();
}

// Messages of the rules go to standard error, so standard output stays one
// JSON object per line.
class StderrReporter final : public Reporter {
public:
    explicit StderrReporter(QTextStream& err) : err_(err) {}
    void message(const Message& m) override { err_ << m.title << ": " << m.text << '\n'; err_.flush(); }
    void progress(const QString& line) override { err_ << line << '\n'; err_.flush(); }

private:
    QTextStream& err_;
};

}  // namespace

QJsonObject recognitionJson(const QString& file, const FileRecognition& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), file);
    o.insert(QStringLiteral("outcome"), outcomeName(r.outcome));
    switch (r.outcome) {
    case FileRecognition::Outcome::Record: {
        QJsonObject record;
        const QStringList& titles = InvoiceRecord::columnTitles();
        for (int i = 0; i < InvoiceRecord::FieldCount; ++i)
            record.insert(titles.at(i), jsonValue(r.record.fields[i]));
        o.insert(QStringLiteral("record"), record);
        break;
    }
    case FileRecognition::Outcome::Merged:
        o.insert(QStringLiteral("pages"), r.pageCount);
        break;
    case FileRecognition::Outcome::Error:
        o.insert(QStringLiteral("error"), r.error);
        break;
    case FileRecognition::Outcome::NotRecognised:
    case FileRecognition::Outcome::CannotRead:
        break;
    }
    return o;
}

int runRecognise(const QStringList& args, Io& io)
{
    if (args.isEmpty()) {
        io.err << "usage: landuo-cli recognise FILE...\n";
        return kBadUsage;
    }
    StderrReporter reporter(io.err);
    recognition::RecognitionEnv env;
    env.reporter = &reporter;
    env.ownCompany = []() -> std::optional<recognition::OwnCompany> {
        const auto own = state::read_own_company();
        if (!own) return std::nullopt;
        return recognition::OwnCompany{own->name, own->id};
    };
    for (const QString& file : args) {
        const FileRecognition r = recognition::recognise_file(file, env);
        io.out << QString::fromUtf8(QJsonDocument(recognitionJson(file, r)).toJson(QJsonDocument::Compact)) << '\n';
        io.out.flush();
    }
    return 0;
}

}  // namespace landuo::cli
