// The decision and field steps of recognition, for lines already read from page 1.
#include "recognition/identify_receipt.h"
#include "recognition/recognise_file.h"

namespace landuo::recognition {

// Works on its own copy and swaps one character for another, so positions in a line do not shift.
QStringList normaliseColons(QStringList lines)
{
    for (QString& line : lines)
        line.replace(u'：', u':');
    return lines;
}

FileRecognition recognise_lines(const QStringList& rawLines, const QString& fileName,
                                const RecognitionEnv& env)
{
    FileRecognition r;
    const QStringList lines = normaliseColons(rawLines);
    const QString kind = identify_receipt(lines);
    // An unknown kind returns the default result, and so does a Failed breakdown below; only Error
    // carries a text for the user. The kind is set only together with a record, so callers should
    // look at the outcome first.
    if (kind == kind::kUnknown)
        return r;
    Breakdown b = content_breakdown(kind, lines, fileName, env);
    switch (b.result) {
    case Breakdown::Result::Record:
        r.outcome = FileRecognition::Outcome::Record;
        r.kind = kind;
        r.record = std::move(b.record);
        break;
    case Breakdown::Result::Error:
        r.outcome = FileRecognition::Outcome::Error;
        r.error = b.error;
        break;
    case Breakdown::Result::Failed:
        break;
    }
    return r;
}

}  // namespace landuo::recognition
