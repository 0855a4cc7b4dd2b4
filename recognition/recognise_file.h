#pragma once
// Recognising one PDF file: the per-file step of the batch run.

#include "recognition/content_breakdown.h"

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
    };
    Outcome outcome = Outcome::NotRecognised;
    QString kind;  // the kind label for a record
    InvoiceRecord record;
    int pageCount = 0;
    QString error;
    // Column titles of the fields that no source of an OFD or XML invoice gave
    // (they stay empty in the record; the batch report names them).
    QStringList missing;
};

// The page's lines as the rules read them: every "：" becomes ":".
QStringList normaliseColons(QStringList lines);

// Reads page 1 of the PDF at `path` and recognises it; an OFD (".ofd") or a
// fully digital invoice's XML (".xml") goes to its own reader (recognise_forms.h).
// Never throws.
FileRecognition recognise_file(const QString& path, const RecognitionEnv& env);
// The same for `fileName` in `folder`.
FileRecognition recognise_file(const QString& folder, const QString& fileName, const RecognitionEnv& env);

// The decision and field steps for lines already read from page 1.
FileRecognition recognise_lines(const QStringList& lines, const QString& fileName, const RecognitionEnv& env);

}  // namespace landuo::recognition
