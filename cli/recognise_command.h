#pragma once
// landuo-cli recognise FILE...

#include "cli/command.h"
#include "recognition/recognise_file.h"

#include <QJsonObject>

namespace landuo::cli {

// {"file", "outcome", and "record" | "pages" | "error" as the outcome has them}.
QJsonObject recognitionJson(const QString& file, const recognition::FileRecognition& r);

int runRecognise(const QStringList& args, Io& io);

}  // namespace landuo::cli
