#pragma once
// The zip container of an Office Open XML package (xlsx, docx): reading parts under
// size bounds, and writing a new archive that copies unchanged entries without
// recompressing them.

#include "core/result.h"
#include "ooxml/limits.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct zip;
typedef struct zip zip_t;

namespace landuo::ooxml {

// An archive read from memory. The bytes are copied in, so the file on disk is not
// held open.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // `what` names the file in error texts, `kind` the kind of document it should be
    // ("xlsx", "Word").
    Status open(QByteArray bytes, const QString& what, const QString& kind, const Limits& limits);

    bool isOpen() const { return za_ != nullptr; }
    int count() const { return int(names_.size()); }
    const QString& name(int index) const { return names_[index]; }
    // Index of a part by name, compared without regard to case and leading "/";
    // -1 when absent.
    int find(const QString& partName) const;
    // Reads a whole part. Refuses parts beyond the limits (size, ratio, total read).
    Result<QByteArray> read(int index);
    // Reads a part as a stream: `consume` gets its bytes in order, a piece at a time
    // (pieces of at most `chunk` bytes), and returns false to stop early. Memory stays
    // at one piece whatever the part's size; only the ratio bound applies (checked on
    // the bytes actually inflated, so a part that lies about its size is stopped too).
    Status stream(int index, const std::function<bool(const char* data, qint64 size)>& consume,
                  qint64 chunk = qint64(1) << 20);
    // Uncompressed size the archive declares for a part (-1 when unknown).
    qint64 declaredSize(int index) const;

    zip_t* handle() const { return za_; }

private:
    zip_t* za_ = nullptr;
    QByteArray bytes_;
    QString what_;
    Limits limits_;
    qint64 totalRead_ = 0;
    std::vector<QString> names_;
    QHash<QString, int> index_;
};

// Builds a new archive in memory.
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Copies entry `index` of `source` unchanged (its compressed bytes as they are).
    Status copy(const ZipReader& source, int index);
    // Adds a part, deflated. The data must stay alive until finish().
    Status add(const QString& name, const QByteArray& data);

    // A part given as pieces of memory read in order (so a large part need not be
    // copied into one buffer). The memory must stay alive until finish(); buffers in
    // `keep` are kept alive by the writer.
    struct Pieces {
        std::vector<std::pair<const char*, qint64>> list;
        std::vector<QByteArray> keep;
        void add(const char* data, qint64 size);
    };
    Status add(const QString& name, Pieces pieces);
    // Closes the archive; its bytes.
    Result<QByteArray> finish();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

}  // namespace landuo::ooxml
