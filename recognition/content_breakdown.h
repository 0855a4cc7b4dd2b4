#pragma once
// The fields of one page of a known kind.

#include "core/reporter.h"
#include "records/invoice_record.h"
#include "recognition/kind_rules.h"

#include <QString>
#include <QStringList>

namespace landuo::recognition {

// What the rules need from outside the page.
struct RecognitionEnv {
    // Messages the rules raise for the user (the patent receipt's modal box).
    Reporter* reporter = nullptr;
    // The own company, for railway tickets that name no buyer.
    OwnCompanySource ownCompany;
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

}  // namespace landuo::recognition
