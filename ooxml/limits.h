#pragma once
// Bounds that keep a hostile or absurd package from exhausting memory. Opening
// refuses a file that exceeds them with a clear error.

#include <QtGlobal>

namespace landuo::ooxml {

struct Limits {
    qint64 maxFileSize = qint64(512) << 20;   // the package file itself
    qint64 maxPartSize = qint64(128) << 20;   // uncompressed size of one part
    qint64 maxTotalSize = qint64(512) << 20;  // uncompressed size of all parts read
    // Parts that claim more than this many bytes per compressed byte are refused
    // (only checked for parts above 1 MiB uncompressed).
    double maxCompressionRatio = 1000;
    int maxEntries = 20000;  // zip entries
};

}  // namespace landuo::ooxml
