#include "recognition/recognise_file.h"

#include "pdf/ocr_text.h"
#include "pdf/page_qr.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"
#include "recognition/recognise_forms.h"
#include "recognition/image_invoice.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace landuo::recognition {

namespace {

// Width of an invoice page in inches (about 240 mm): the resolution of an
// image invoice is taken to be its width in pixels over this.
constexpr double kInvoiceWidthInches = 9.45;

// The QR code's text; empty when there is none or the file cannot be rendered
// (the text layer was read, so the record stands without its witness).
QString qrTextOf(const QString& path)
{
    // An image is searched as it is, at its own resolution.
    if (pdf::isImageFile(path)) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return pdf::decodeQrCode(reader.read());
    }
    const Result<QString> text = pdf::readPageQrCode(path, 0);
    return text ? text.value() : QString();
}

// A page without usable text: its QR code and OCR make the record.
FileRecognition recogniseWithoutText(const QString& path, const RecognitionEnv& env)
{
    FileRecognition r;
    r.qr = qrWithoutCheck(qrTextOf(path));
    if (!r.qr.fields)
        return r;
    const Result<QStringList> lines = env.ocrPage ? env.ocrPage(path) : ocrFirstPage(path);
    if (!lines) {
        r.outcome = FileRecognition::Outcome::Error;
        r.error = lines.error();
        return r;
    }
    auto invoice = invoiceFromImage(*r.qr.fields, lines.value(), env);
    if (!invoice)
        return r;
    r.outcome = FileRecognition::Outcome::Record;
    r.kind = invoice->kind;
    r.record = std::move(invoice->record);
    r.fromImage = true;
    r.unconfirmed = std::move(invoice->unconfirmed);
    return r;
}

}  // namespace

Result<QStringList> ocrFirstPage(const QString& path)
{
    if (pdf::isImageFile(path)) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull())
            return Result<QStringList>::failure(
                QStringLiteral("图像（%1）无法读取：%2")
                    .arg(QDir::toNativeSeparators(path), reader.errorString()));
        return pdf::ocrTextLines(image, image.width() / kInvoiceWidthInches);
    }
    const Result<QImage> page = pdf::renderPage(path, 0, pdf::kOcrDpi);
    if (!page)
        return Result<QStringList>::failure(page.error());
    return pdf::ocrTextLines(page.value(), pdf::kOcrDpi);
}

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
    QStringList lines;
    QString cornerCode;
    if (!pdf::isImageFile(fileName)) {
        const Result<pdf::FirstPageText> text = pdf::readFirstPageText(path, kMaxPages, env.readQrCode);
        if (!text) {
            r.outcome = FileRecognition::Outcome::CannotRead;
            r.error = text.error();
            return r;
        }
        if (text->pageCount > kMaxPages)
            return r;
        lines = text->lines;
        cornerCode = text->qrCode;
    } else if (!QFileInfo(path).isFile()) {
        r.outcome = FileRecognition::Outcome::CannotRead;
        r.error = QStringLiteral("文件（%1）不存在").arg(QDir::toNativeSeparators(path));
        return r;
    }
    if (!env.readQrCode)
        return recognise_lines(lines, fileName, env);
    if (!hasUsableText(lines))
        return recogniseWithoutText(path, env);

    r = recognise_lines(lines, fileName, env);
    // The code came with the text, from the same reading of the page.
    witnessQrCode(r, cornerCode);
    return r;
}

void witnessQrCode(FileRecognition& r, const QString& qrText)
{
    if (r.outcome != FileRecognition::Outcome::Record) {
        r.qr = qrWithoutCheck(qrText);
        return;
    }
    r.qr = crossCheck(qrText, r.record);
    if (r.qr.verdict == QrCheck::Verdict::Disagrees)
        r.outcome = FileRecognition::Outcome::QrMismatch;
}

FileRecognition recognise_file(const QString& folder, const QString& fileName, const RecognitionEnv& env)
{
    return recognise_file(QDir(folder).filePath(fileName), env);
}

}  // namespace landuo::recognition
