#pragma once
// Recognising one PDF file: the per-file step of the batch run.

#include "recognition/content_breakdown.h"
#include "recognition/qr_code.h"

namespace landuo::recognition {

// Only files of at most this many pages are read.
inline constexpr int kMaxPages = 2;

struct FileRecognition {
    enum class Outcome {
        Record,         // `record` holds the invoice
        Merged,         // an existing merged file ("发票合并" in its name); `pageCount` holds its pages
        NotRecognised,  // no kind, more than two pages, or a field left unset
        CannotRead,     // the PDF does not open; `error` says why
        Error,          // the kind's rules or the tax check failed; `error` describes it
        QrMismatch,     // `record` holds the invoice, but its QR code says otherwise (`qr`)
    };
    Outcome outcome = Outcome::NotRecognised;
    QString kind;  // the kind label for a record
    InvoiceRecord record;
    int pageCount = 0;
    QString error;
    // Column titles of the fields that no source of an OFD or XML invoice gave
    // (they stay empty in the record; the batch report names them).
    QStringList missing;
    QrCheck qr;  // the QR code of page 1 and its verdict
    // The page had no usable text: the record comes from the QR code and OCR,
    // and `unconfirmed` names the fields that could not be confirmed.
    bool fromImage = false;
    QStringList unconfirmed;
};

// The text lines of page 1 by OCR: the page rendered at pdf::kOcrDpi, or the
// image as it is.
Result<QStringList> ocrFirstPage(const QString& path);

// The page's lines as the rules read them: every "：" becomes ":".
QStringList normaliseColons(QStringList lines);

// Reads page 1 of the PDF (or the image) at `path` and recognises it; with
// env.readQrCode, reads its QR code too and checks the record against it, and
// a page without usable text is read from the code and by OCR. An OFD (".ofd")
// or a fully digital invoice's XML (".xml") goes to its own reader
// (recognise_forms.h), which checks the QR image of an OFD the same way.
// Never throws.
FileRecognition recognise_file(const QString& path, const RecognitionEnv& env);
// The same for `fileName` in `folder`.
FileRecognition recognise_file(const QString& folder, const QString& fileName, const RecognitionEnv& env);

// Takes the QR code's text as the second witness of `r`: a record is checked
// against it (a disagreement becomes QrMismatch: not booked), any other
// outcome only carries the code's fields.
void witnessQrCode(FileRecognition& r, const QString& qrText);

// The decision and field steps for lines already read from page 1.
FileRecognition recognise_lines(const QStringList& lines, const QString& fileName, const RecognitionEnv& env);

}  // namespace landuo::recognition
