#pragma once
// The fields of one page of a known kind.

#include "core/reporter.h"
#include "core/result.h"
#include "records/invoice_record.h"
#include "recognition/kind_rules.h"
#include "recognition/working_values.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace landuo::recognition {

// What the rules need from outside the page.
struct RecognitionEnv {
    // Messages the rules raise for the user (the patent receipt's modal box).
    Reporter* reporter = nullptr;
    // The own company, for railway tickets that name no buyer.
    OwnCompanySource ownCompany;
    // Whether the QR code of page 1 is read: the second witness of the
    // number, date and amount, and the first of an invoice without usable text.
    bool readQrCode = true;
    // Reads the text lines of page 1 of a file without usable text by OCR;
    // when empty, it is done on the calling thread (ocrFirstPage). The window
    // passes one that runs off its thread.
    std::function<Result<QStringList>(const QString& path)> ocrPage;
};

struct Breakdown {
    enum class Result {
        Record,  // `record` holds the fifteen fields
        Failed,  // a field stayed unset: not recognised, quietly
        Error,   // a rule or the tax check could not go on: `error` describes it
    };
    Result result = Result::Failed;
    InvoiceRecord record;
    QString error;
};

// `lines` are the page's lines with "：" already turned into ":". The file
// name is for the caller's messages; the rules do not use it.
Breakdown content_breakdown(const QString& kind, const QStringList& lines, const QString& fileName,
                            const RecognitionEnv& env);

// The values the kind's rules find on the page, however few: a rule that
// cannot go on ends the scan quietly, and the rules' messages are dropped.
// For pages read by OCR, whose values are checked one by one afterwards.
WorkingValues scanValues(const QString& kind, const QStringList& lines, const RecognitionEnv& env);

}  // namespace landuo::recognition
