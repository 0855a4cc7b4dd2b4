#pragma once
// The JSON object landuo-cli recognise prints for one file.

#include "recognition/recognise_file.h"

#include <QString>

namespace landuo::cli {

// One compact JSON object: "file", "outcome", then "record" (its fields in
// column order) | "pages" | "error" as the outcome has them.
QString recognitionJson(const QString& file, const recognition::FileRecognition& r);

}  // namespace landuo::cli
