#include "recognition/recognise_file.h"

#include "pdf/pdf_text.h"
#include "recognition/identify_receipt.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::recognition {

QStringList normaliseColons(QStringList lines)
{
    for (QString& line : lines)
        line.replace(u'：', u':');
    return lines;
}

FileRecognition recognise_lines(const QStringList& rawLines, const QString& fileName, const RecognitionEnv& env)
{
    FileRecognition r;
    const QStringList lines = normaliseColons(rawLines);
    const QString kind = identify_receipt(lines);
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

FileRecognition recognise_file(const QString& path, const RecognitionEnv& env)
{
    FileRecognition r;
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.contains(QStringLiteral("发票合并"))) {
        const Result<int> pages = pdf::pageCount(path);
        if (!pages) {
            r.outcome = FileRecognition::Outcome::CannotRead;
            r.error = pages.error();
            return r;
        }
        r.outcome = FileRecognition::Outcome::Merged;
        r.pageCount = pages.value();
        return r;
    }
    const Result<pdf::FirstPageText> text = pdf::readFirstPageText(path, kMaxPages);
    if (!text) {
        r.outcome = FileRecognition::Outcome::CannotRead;
        r.error = text.error();
        return r;
    }
    if (text->pageCount > kMaxPages)
        return r;
    return recognise_lines(text->lines, fileName, env);
}

FileRecognition recognise_file(const QString& folder, const QString& fileName, const RecognitionEnv& env)
{
    return recognise_file(QDir(folder).filePath(fileName), env);
}

}  // namespace landuo::recognition
