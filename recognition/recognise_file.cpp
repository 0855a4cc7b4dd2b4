#include "recognition/recognise_file.h"

#include "pdf/pdf_text.h"
#include "recognition/recognise_forms.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::recognition {

FileRecognition recognise_file(const QString& path, const RecognitionEnv& env)
{
    FileRecognition r;
    const QString fileName = QFileInfo(path).fileName();
    switch (invoiceFormOf(fileName)) {
    case InvoiceForm::Ofd:
        return recognise_ofd(path, env);
    case InvoiceForm::Xml:
        return recognise_einvoice_xml(path);
    case InvoiceForm::Pdf:
        break;
    }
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
