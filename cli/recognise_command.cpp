/*
 * Turns the recognition result of one file into one compact JSON text, assembled by hand so that
 * members stay in the order they were added. The outcome decides which details follow the file
 * name, and notes on missing fields, image reading and the QR code come after them where they
 * apply. A field value first becomes a QJsonValue, then escaped text, and the pairs of key and
 * text are joined at the end. Nested objects are finished text when they enter the outer one, so
 * they must not be escaped a second time.
 */
#include "cli/recognise_command.h"

#include "records/amount.h"
#include "state/own_company.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <utility>
#include <vector>

namespace landuo::cli {
namespace {

using recognition::FieldValue;
using recognition::FileRecognition;
using recognition::InvoiceRecord;

// Keeps the type of a field: text stays a JSON string, a number goes through storedNumberOf first,
// and a field that is neither becomes null, so its key still appears in the record.
QJsonValue jsonValue(const FieldValue& v)
{
    if (v.isText())
        return v.asText();
    if (v.isNumber())
        return records::storedNumberOf(v.asNumber());
    return QJsonValue::Null;
}

QString outcomeName(FileRecognition::Outcome o)
{
    // There is no default branch, so a compiler that checks enum switches can point out an outcome
    // added later; such a value would fall through to the null string below.
    switch (o) {
    case FileRecognition::Outcome::Record:
        return QStringLiteral("record");
    case FileRecognition::Outcome::Merged:
        return QStringLiteral("merged");
    case FileRecognition::Outcome::NotRecognised:
        return QStringLiteral("not_recognised");
    case FileRecognition::Outcome::CannotRead:
        return QStringLiteral("cannot_read");
    case FileRecognition::Outcome::Error:
        return QStringLiteral("error");
    case FileRecognition::Outcome::QrMismatch:
        return QStringLiteral("qr_mismatch");
    }
    return QString();
}

// One JSON value as compact text (QJsonDocument escapes it; only arrays and
// objects stand alone in a document, so the value is wrapped and unwrapped).
QString jsonText(const QJsonValue& v)
{
    // The compact form matters because exactly one character is cut from each end: the text A1 is
    // written as ["A1"], 6 bytes, and mid(1, 4) leaves "A1" with its quotes. Indented output would
    // leave line breaks and spaces behind.
    const QByteArray wrapped = QJsonDocument(QJsonArray {v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// A compact JSON object whose members keep the order given (QJsonObject sorts
// its keys, which would scatter the record's fields out of column order).
using Members = std::vector<std::pair<QString, QString>>;  // key, value as JSON text
// Only the keys are escaped here. The values must be valid JSON text already, and a key added
// twice would appear twice. No members give {}.
QString objectText(const Members& members)
{
    QStringList parts;
    for (const auto& [key, value] : members)
        parts << jsonText(key) + QLatin1Char(':') + value;
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The QR code: its verdict, its text and fields, and where it disagrees.
QString qrJson(const recognition::QrCheck& qr)
{
    using recognition::QrCheck;
    const auto verdict = [](QrCheck::Verdict v) {
        switch (v) {
        case QrCheck::Verdict::NoCode:
            return QStringLiteral("none");
        case QrCheck::Verdict::OtherCode:
            return QStringLiteral("other");
        case QrCheck::Verdict::Agrees:
            return QStringLiteral("agrees");
        case QrCheck::Verdict::Disagrees:
            return QStringLiteral("disagrees");
        case QrCheck::Verdict::NotChecked:
            return QStringLiteral("not_checked");
        }
        return QString();
    };
    Members m {{QStringLiteral("verdict"), jsonText(verdict(qr.verdict))}};
    // Without a code there is no text, field or difference to report, so the object ends with the
    // verdict.
    if (qr.verdict == QrCheck::Verdict::NoCode)
        return objectText(m);
    m.emplace_back(QStringLiteral("text"), jsonText(qr.text));
    if (qr.fields) {
        const recognition::QrFields& f = *qr.fields;
        m.emplace_back(QStringLiteral("kind"), jsonText(f.kindCode));
        m.emplace_back(QStringLiteral("code"), jsonText(f.code));
        m.emplace_back(QStringLiteral("number"), jsonText(f.number));
        // The code holds one amount; amountIsTotal only selects the key it is printed under, so a
        // reader finds either "total" or "amount", not both.
        m.emplace_back(f.amountIsTotal ? QStringLiteral("total") : QStringLiteral("amount"),
                       jsonText(f.amount));
        m.emplace_back(QStringLiteral("date"), jsonText(f.date));
    }
    // The key is left out when nothing differs. Each entry sets the value read from the page
    // beside the one from the QR code.
    if (!qr.differences.empty()) {
        QStringList parts;
        for (const recognition::QrDifference& d : qr.differences)
            parts << objectText({{QStringLiteral("field"), jsonText(d.field)},
                                 {QStringLiteral("page"), jsonText(d.read)},
                                 {QStringLiteral("qr"), jsonText(d.qr)}});
        m.emplace_back(QStringLiteral("differences"),
                       QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return objectText(m);
}

}  // namespace

QString recognitionJson(const QString& file, const FileRecognition& r)
{
    Members o {{QStringLiteral("file"), jsonText(file)},
               {QStringLiteral("outcome"), jsonText(outcomeName(r.outcome))}};
    switch (r.outcome) {
    case FileRecognition::Outcome::Record:
    // A record that disagrees with its QR code is still printed in full; the outcome and the "qr"
    // member tell it from an accepted one.
    case FileRecognition::Outcome::QrMismatch: {
        Members record;
        const QStringList& titles = InvoiceRecord::columnTitles();
        // Titles and fields are paired by index, so columnTitles needs at least FieldCount entries
        // in the same order as the fields.
        for (int i = 0; i < InvoiceRecord::FieldCount; ++i)
            record.emplace_back(titles.at(i), jsonText(jsonValue(r.record.fields[i])));
        o.emplace_back(QStringLiteral("record"), objectText(record));
        break;
    }
    case FileRecognition::Outcome::Merged:
        // A plain number is valid JSON text as it is, so it skips jsonText; the same holds for the
        // literal true further down.
        o.emplace_back(QStringLiteral("pages"), QString::number(r.pageCount));
        break;
    case FileRecognition::Outcome::Error:
        o.emplace_back(QStringLiteral("error"), jsonText(r.error));
        break;
    case FileRecognition::Outcome::NotRecognised:
        break;
    case FileRecognition::Outcome::CannotRead:
        o.emplace_back(QStringLiteral("error"), jsonText(r.error));
        break;
    }
    // Fields an OFD or XML invoice gives nowhere.
    if (!r.missing.isEmpty())
        o.emplace_back(QStringLiteral("missing"), jsonText(QJsonArray::fromStringList(r.missing)));
    // For an image both keys are written, even when the list of unconfirmed fields is empty,
    // whereas "missing" appears only with content.
    if (r.fromImage) {
        QJsonArray unconfirmed;
        for (const QString& f : r.unconfirmed)
            unconfirmed.append(f);
        o.emplace_back(QStringLiteral("from_image"), QStringLiteral("true"));
        o.emplace_back(QStringLiteral("unconfirmed"), jsonText(unconfirmed));
    }
    // Merged and unreadable files get no "qr" member. The other outcomes, including error and
    // not_recognised, carry at least a verdict.
    if (r.outcome != FileRecognition::Outcome::Merged && r.outcome != FileRecognition::Outcome::CannotRead)
        o.emplace_back(QStringLiteral("qr"), qrJson(r.qr));
    return objectText(o);
}

}  // namespace landuo::cli
