/*
 * Reads zip archives held in memory under size and ratio bounds, and builds new ones in memory.
 * ZipReader::open lists the entries once; an index from find() then goes to read() or stream(),
 * which check the declared sizes first and the inflated bytes as they come. ZipWriter only records
 * entries in copy() and add(): libzip fetches their data while finish() closes the archive, so the
 * readers and buffers behind them must last until then. Ownership decides the cleanup: a source
 * passes to the archive when a libzip call succeeds and stays with the caller when it fails.
 */
#include "ooxml/zip_io.h"

#include <zip.h>

#include <QObject>

#include <cstring>
#include <ctime>

namespace landuo::ooxml {

namespace {

QString mib(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1) + " MB"; }

// Both open() and find() build their index_ keys through this, so "/XL/Workbook.xml" meets
// "xl/workbook.xml".
QString normalised(QString name)
{
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.toLower();
}

QString zipErrorText(zip_error_t* error) { return QString::fromLocal8Bit(zip_error_strerror(error)); }

}  // namespace

ZipReader::~ZipReader()
{
    if (za_)
        zip_discard(za_);
}

// Call it once per reader, as earlier state is not reset. Go by the returned Status: an archive
// refused for its number of entries leaves za_ set, and the destructor releases it.
Status ZipReader::open(QByteArray bytes, const QString& what, const QString& kind, const Limits& limits)
{
    bytes_ = std::move(bytes);
    what_ = what;
    limits_ = limits;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the memory; it reads bytes_ in place, so bytes_ must stay
    // unchanged while za_ is open.
    zip_source_t* src = zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error);
    if (!src) {
        QString text = zipErrorText(&error);
        zip_error_fini(&error);
        return Status::failure(QStringLiteral("无法读取 %1：%2").arg(what_, text));
    }
    za_ = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za_) {
        zip_source_free(src);
        zip_error_fini(&error);
        return Status::failure(
            QStringLiteral("%1 不是有效的 %2 文件（无法作为 zip 压缩包打开）").arg(what_, kind));
    }
    zip_error_fini(&error);
    zip_int64_t n = zip_get_num_entries(za_, 0);
    if (n < 0 || n > limits_.maxEntries)
        return Status::failure(
            QStringLiteral("%1 含有过多的压缩条目（%2 个），已拒绝打开").arg(what_).arg(n));
    names_.reserve(size_t(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        QString name = raw ? QString::fromUtf8(raw) : QString();
        // Unnamed entries are stored too, so that a position in names_ equals the zip index. Of
        // names that differ only in case or leading "/", the first entry wins in index_.
        names_.push_back(name);
        QString key = normalised(name);
        if (!key.isEmpty() && !index_.contains(key))
            index_.insert(key, int(i));
    }
    return Status::success();
}

// read(), stream() and name() do not check the range, so a -1 must not reach them.
int ZipReader::find(const QString& partName) const { return index_.value(normalised(partName), -1); }

Result<QByteArray> ZipReader::read(int index)
{
    const QString& name = names_[size_t(index)];
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0)
        return Result<QByteArray>::failure(QStringLiteral("%1 已损坏：无法读取 %2").arg(what_, name));
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
        return Result<QByteArray>::failure(QStringLiteral("%1 中的 %2 已加密，无法读取").arg(what_, name));
    const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    const qint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : -1;
    // The remaining total can be tighter than the part limit: with 100 MB per part and 150 MB in
    // all, a part that follows 80 MB already read may take 70 MB.
    const qint64 limit = std::min(limits_.maxPartSize, limits_.maxTotalSize - totalRead_);
    auto tooLarge = [&](qint64 size) {
        return Result<QByteArray>::failure(
            QStringLiteral("%1 中的 %2 解压后过大（%3，上限 %4），已拒绝打开")
                .arg(what_, name, mib(size), mib(std::min(limits_.maxPartSize, limits_.maxTotalSize))));
    };
    if (declared > limit)
        return tooLarge(declared);
    // With a ratio limit of 100, 5,000,000 bytes declared over 20,000 compressed give 250 and are
    // refused. An unknown size is -1 and passes; the read loop bounds it.
    if (declared > (1 << 20) && compressed >= 0 &&
        double(declared) > limits_.maxCompressionRatio * double(std::max<qint64>(compressed, 1)))
        return Result<QByteArray>::failure(
            QStringLiteral("%1 中的 %2 压缩比异常（%3 倍），疑为压缩炸弹，已拒绝打开")
                .arg(what_, name)
                .arg(qint64(double(declared) / double(std::max<qint64>(compressed, 1)))));

    zip_file_t* file = zip_fopen_index(za_, zip_uint64_t(index), 0);
    if (!file)
        return Result<QByteArray>::failure(QStringLiteral("%1 已损坏：无法解压 %2（%3）")
                                               .arg(what_, name, QString::fromLocal8Bit(zip_strerror(za_))));
    // Read straight into the buffer. The declared size may lie: past it, grow in
    // steps and stop at the limit whatever it said.
    QByteArray out;
    // One byte more than declared: when the size is right, the last read still finds room and
    // returns 0, so the buffer does not grow.
    qint64 capacity = std::max<qint64>(0, std::min(declared, limit)) + 1;
    out.resize(int(std::min<qint64>(capacity, qint64(INT_MAX) - 1)));
    qint64 filled = 0;
    for (;;) {
        // This has to come before the read: with no room left zip_fread would be asked for 0 bytes
        // and return 0, which the loop takes for the end of the part.
        if (filled == out.size()) {
            if (filled >= limit || filled >= qint64(INT_MAX) - 1) {
                zip_fclose(file);
                return tooLarge(filled + 1);
            }
            // An unknown size starts at 1 byte and grows to 65538, then 196612. Stopping at limit
            // + 1 leaves room to notice an overrun without inflating further.
            out.resize(int(std::min<qint64>({filled * 2 + 65536, limit + 1, qint64(INT_MAX) - 1})));
        }
        zip_int64_t got = zip_fread(file, out.data() + filled, zip_uint64_t(out.size() - filled));
        if (got < 0) {
            QString text = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file)));
            zip_fclose(file);
            return Result<QByteArray>::failure(
                QStringLiteral("%1 已损坏：无法解压 %2（%3）").arg(what_, name, text));
        }
        if (got == 0)
            break;
        filled += got;
        if (filled > limit) {
            zip_fclose(file);
            return tooLarge(filled);
        }
    }
    out.resize(int(filled));
    zip_fclose(file);
    // Counted on success only, and again for each repeated read of the same part.
    totalRead_ += out.size();
    return Result<QByteArray>::success(std::move(out));
}

qint64 ZipReader::declaredSize(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

// `consume` may have seen pieces before a failure is returned, so its results count only on
// success. The memory it gets is reused for the next piece. `chunk` must be above 0, as an empty
// read looks like the end.
Status ZipReader::stream(int index, const std::function<bool(const char*, qint64)>& consume, qint64 chunk)
{
    const QString& name = names_[size_t(index)];
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0)
        return Status::failure(QStringLiteral("%1 已损坏：无法读取 %2").arg(what_, name));
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
        return Status::failure(QStringLiteral("%1 中的 %2 已加密，无法读取").arg(what_, name));
    // An unknown size counts as 0, then as 1 below. With a ratio limit of 100, 2,000 compressed
    // bytes may grow to 1 MiB and 50,000 to 5,000,000.
    const qint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    // The most this part may inflate to: the ratio bound over its compressed size
    // (parts up to 1 MiB are never refused for their ratio).
    const double bound =
        std::max(double(1 << 20), limits_.maxCompressionRatio * double(std::max<qint64>(compressed, 1)));
    auto bomb = [&](qint64 size) {
        return Status::failure(QStringLiteral("%1 中的 %2 压缩比异常（%3 倍），疑为压缩炸弹，已拒绝打开")
                                   .arg(what_, name)
                                   .arg(qint64(double(size) / double(std::max<qint64>(compressed, 1)))));
    };
    if ((st.valid & ZIP_STAT_SIZE) && double(st.size) > bound)
        return bomb(qint64(st.size));
    zip_file_t* file = zip_fopen_index(za_, zip_uint64_t(index), 0);
    if (!file)
        return Status::failure(QStringLiteral("%1 已损坏：无法解压 %2（%3）")
                                   .arg(what_, name, QString::fromLocal8Bit(zip_strerror(za_))));
    std::unique_ptr<char[]> buffer(new char[size_t(chunk)]);
    qint64 total = 0;
    for (;;) {
        zip_int64_t got = zip_fread(file, buffer.get(), zip_uint64_t(chunk));
        if (got < 0) {
            QString text = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file)));
            zip_fclose(file);
            return Status::failure(QStringLiteral("%1 已损坏：无法解压 %2（%3）").arg(what_, name, text));
        }
        if (got == 0)
            break;
        total += got;
        // Checked before the piece is handed on, so `consume` gets nothing past the bound.
        if (double(total) > bound) {
            zip_fclose(file);
            return bomb(total);
        }
        if (!consume(buffer.get(), qint64(got)))
            break;
    }
    zip_fclose(file);
    return Status::success();
}

struct ZipWriter::Data {
    zip_source_t* target = nullptr;
    zip_t* za = nullptr;
    std::vector<QByteArray> keep;  // buffers libzip reads at close time
    QString error;
};

// A constructor has no Status to return, so a failure is kept in `error` and reported by the calls
// that follow.
ZipWriter::ZipWriter() : d(new Data)
{
    zip_error_t error;
    zip_error_init(&error);
    d->target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (d->target) {
        d->za = zip_open_from_source(d->target, ZIP_TRUNCATE, &error);
        // zip_close drops the archive's reference to the target; this second one keeps the result
        // readable in finish() and is released in the destructor.
        if (d->za)
            zip_source_keep(d->target);
        else {
            zip_source_free(d->target);
            d->target = nullptr;
        }
    }
    if (!d->za)
        d->error = zipErrorText(&error);
    zip_error_fini(&error);
}

// After finish() za is null and just the target is left; before it, pending entries are dropped
// unwritten.
ZipWriter::~ZipWriter()
{
    if (d->za)
        zip_discard(d->za);
    if (d->target)
        zip_source_free(d->target);
}

Status ZipWriter::copy(const ZipReader& source, int index)
{
    if (!d->za)
        return Status::failure(QStringLiteral("无法创建压缩包：%1").arg(d->error));
    const QString& name = source.name(index);
    QByteArray utf8 = name.toUtf8();
    if (name.endsWith(QLatin1Char('/'))) {
        if (zip_dir_add(d->za, utf8.constData(), ZIP_FL_ENC_UTF_8) < 0)
            return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
        return Status::success();
    }
    zip_source_t* src = zip_source_zip(d->za, source.handle(), zip_uint64_t(index), ZIP_FL_COMPRESSED, 0, -1);
    if (!src)
        return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
    if (zip_file_add(d->za, utf8.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(src);
        return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
    }
    return Status::success();
}

Status ZipWriter::add(const QString& name, const QByteArray& data)
{
    if (!d->za)
        return Status::failure(QStringLiteral("无法创建压缩包：%1").arg(d->error));
    // Copying a QByteArray shares its heap block, so constData() stays valid when `keep`
    // reallocates, and a caller changing its own array later detaches from this one.
    d->keep.push_back(data);
    const QByteArray& kept = d->keep.back();
    zip_source_t* src = zip_source_buffer(d->za, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src)
        return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
    zip_int64_t idx = zip_file_add(d->za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        zip_source_free(src);
        return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
    }
    // Big sheets dominate the saving time; the fastest deflate level costs them
    // little in size.
    zip_uint32_t level = kept.size() > (1 << 20) ? 1 : 6;
    zip_set_file_compression(d->za, zip_uint64_t(idx), ZIP_CM_DEFLATE, level);
    return Status::success();
}

namespace {

// A zip source reading a Pieces list in order.
struct PieceSource {
    ZipWriter::Pieces pieces;
    zip_uint64_t total = 0;
    size_t piece = 0;
    qint64 within = 0;
    zip_error_t error;
};

zip_int64_t pieceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* src = static_cast<PieceSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        src->piece = 0;
        src->within = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t done = 0;
        char* out = static_cast<char*>(data);
        // With pieces of 5 and 10 bytes and len 8, the first call copies 5 and 3, leaving `within`
        // at 3; the next returns 7 and the one after 0, the end.
        while (done < len && src->piece < src->pieces.list.size()) {
            const auto& p = src->pieces.list[src->piece];
            zip_uint64_t left = zip_uint64_t(p.second - src->within);
            zip_uint64_t n = std::min(left, len - done);
            std::memcpy(out + done, p.first + src->within, n);
            done += n;
            src->within += qint64(n);
            if (src->within == p.second) {
                ++src->piece;
                src->within = 0;
            }
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = src->total;
        st->mtime = time(nullptr);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, len);
    // The state is deleted here, so whoever frees the source must not delete it as well.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&src->error);
        delete src;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Has to list the commands handled above. Seeking is left out, so libzip can only read
        // from start to end.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

void ZipWriter::Pieces::add(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    // Appending 100 bytes at p and 50 at p + 100 leaves one piece of 150. Sizes added here are
    // positive, which the unsigned arithmetic in pieceCallback counts on.
    if (!list.empty() && list.back().first + list.back().second == data)
        list.back().second += size;  // contiguous with the last piece
    else
        list.emplace_back(data, size);
}

Status ZipWriter::add(const QString& name, Pieces pieces)
{
    if (!d->za)
        return Status::failure(QStringLiteral("无法创建压缩包：%1").arg(d->error));
    for (const QByteArray& b : pieces.keep)
        d->keep.push_back(b);
    auto* state = new PieceSource;
    zip_error_init(&state->error);
    for (const auto& p : pieces.list)
        state->total += zip_uint64_t(p.second);
    state->pieces = std::move(pieces);
    zip_source_t* src = zip_source_function(d->za, pieceCallback, state);
    // No source exists yet to run ZIP_SOURCE_FREE, so the state is deleted by hand.
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
        return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
    }
    zip_uint64_t total = state->total;
    zip_int64_t idx = zip_file_add(d->za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        // This runs ZIP_SOURCE_FREE, which deletes `state`.
        zip_source_free(src);
        return Status::failure(QString::fromLocal8Bit(zip_strerror(d->za)));
    }
    zip_set_file_compression(d->za, zip_uint64_t(idx), ZIP_CM_DEFLATE, total > (1u << 20) ? 1 : 6);
    return Status::success();
}

Result<QByteArray> ZipWriter::finish()
{
    if (!d->za)
        return Result<QByteArray>::failure(QStringLiteral("无法创建压缩包：%1").arg(d->error));
    // The entries are read, compressed and written here. A failed zip_close leaves the archive
    // open, so it is discarded.
    if (zip_close(d->za) != 0) {
        QString text = QString::fromLocal8Bit(zip_strerror(d->za));
        zip_discard(d->za);
        d->za = nullptr;
        return Result<QByteArray>::failure(QStringLiteral("无法生成压缩包：%1").arg(text));
    }
    // zip_close freed the handle. Being null, it keeps the destructor from discarding it again and
    // makes later add(), copy() and finish() calls fail.
    d->za = nullptr;
    d->keep.clear();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(d->target, &st) != 0 || zip_source_open(d->target) != 0)
        return Result<QByteArray>::failure(QStringLiteral("无法读取生成的压缩包"));
    QByteArray out;
    out.resize(int(st.size));
    zip_int64_t got = zip_source_read(d->target, out.data(), st.size);
    zip_source_close(d->target);
    if (got != zip_int64_t(st.size))
        return Result<QByteArray>::failure(QStringLiteral("无法读取生成的压缩包"));
    return Result<QByteArray>::success(std::move(out));
}

}  // namespace landuo::ooxml
