#pragma once
// Unified names of invoice PDFs and the time stamp of a batch's file names.
//
//   fiscal prefix + class prefix + kind + "-" + seller (first 6) + "-"
//   + content cut + "-" + date digits + "_" + number + ".pdf"
//
// for example 2024-05_03_数电普票-北京某某科技-打印纸A4-20240506_1.pdf.

#include "core/reporter.h"
#include "core/result.h"

#include <QString>

namespace landuo::batch {

// Local time (landuo::now()) as twelve digits yymmddHHMMSS.
QString get_time_suffix();

// The content part of a unified name: letters and digits only. Fails when the
// content holds two or more "*" of which none stands at the 3rd character or
// later.
Result<QString> contentCut(const QString& kind, const QString& content);

// "01_", "02_" or "03_", by the seller's name and the kind only.
QString classPrefix(const QString& kind, const QString& seller, const QString& ownCompanyName);

// The seller text as it may stand in a file name: without / \ : * ? " < > |,
// control characters and leading dots, then its first six characters.
QString sellerPart(const QString& seller);

// The decimal digits of a date in their order (2024-05-06 -> 20240506).
QString dateDigits(const QString& date);

struct NameParts {
    QString kind;
    QString seller;
    QString content;
    QString date;
};

// The unified file name (no folder) for the invoice with 0-based index i.
Result<QString> unifiedName(const NameParts& parts, int index, const QString& fiscalPrefix,
                            const QString& ownCompanyName);

// Renames folder/oldName to `base` (a full path without extension) + the
// file's own extension: ".ofd" and ".xml" invoices keep theirs, every other
// file gets ".pdf". When a file of that name exists, "copy" goes before the
// extension, then "copy2", "copy3" and so on until the name is free. A failed
// rename shows and fails as change_name's.
Result<QString> renameTo(const QString& folder, const QString& oldName, const QString& base,
                         Reporter& reporter);

// Renames folder/oldName to its unified name in the same folder (an OFD or
// XML invoice keeps its own extension). When a file of that name exists,
// "copy" goes before the extension, then "copy2", "copy3" and so
// on until the name is free. A failed rename
// shows "<old path>修改文件名称失败！文件是否处于打开状态？" and fails; the file keeps
// its name. On success the result is the new path.
Result<QString> change_name(const QString& folder, const QString& oldName, const NameParts& parts, int index,
                            const QString& fiscalPrefix, const QString& ownCompanyName, Reporter& reporter);

}  // namespace landuo::batch
