#pragma once
// landuo-cli recognise FILE...

#include "cli/command.h"
#include "recognition/recognise_file.h"

#include <QString>

namespace landuo::cli {

// One compact JSON object: "file", "outcome", then "record" (its fields in
// column order) | "pages" | "error" as the outcome has them.
QString recognitionJson(const QString& file, const recognition::FileRecognition& r);

int runRecognise(const QStringList& args, Io& io);

}  // namespace landuo::cli
