#pragma once
// Bounds that keep a hostile or absurd package from exhausting memory. Opening
// refuses a file that exceeds them with a clear error.
//
// Honest files are never refused for their size alone: a worksheet may hold as
// many rows and columns as Excel allows (1,048,576 x 16,384). A part is held in
// memory whole only up to maxPartSize; a larger one can still be read as a stream
// (ZipReader::stream), which keeps a small buffer whatever the part's size. What
// tells a zip bomb from an honest file is how far its parts inflate: the ratio
// and the entry count.

#include <QtGlobal>

namespace landuo::ooxml {

struct Limits {
    // The package file itself (it is read into memory compressed).
    qint64 maxFileSize = qint64(1) << 30;
    // Uncompressed size of one part read whole into memory: the most one buffer
    // can hold. A cumulative workbook of a million rows stays below it.
    qint64 maxPartSize = (qint64(2) << 30) - (qint64(1) << 20);
    // Uncompressed size of all parts read whole into memory.
    qint64 maxTotalSize = qint64(6) << 30;
    // Parts that inflate to more than this many bytes per compressed byte are
    // refused, read whole or streamed (only checked for parts above 1 MiB
    // uncompressed). Worksheets compress to a tenth or a twentieth.
    double maxCompressionRatio = 1000;
    int maxEntries = 20000;  // zip entries
};

}  // namespace landuo::ooxml
