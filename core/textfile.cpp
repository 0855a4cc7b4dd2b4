/*
 * Turns text into GBK bytes and back, and reads, writes and appends whole files in that encoding.
 * Writing runs through one path: line ends are unified, encodeGbk() converts the text, and the
 * file is touched only after every character has passed, so a refusal for encoding leaves the disk
 * as it was. Whether a character passes is decided in encodeAgreed(), which the public check and
 * the encoder share. Reading goes the other way, from bytes through decodeGbk() to splitLines(),
 * and does not fail on odd bytes. The two codec pointers, looked up once, are the shared state.
 */
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "core/atomic_file.h"
#include <QTextCodec>

namespace landuo::textfile {

namespace {

// Null when this Qt has no such codec. encodeWith() and decodeGbk() both check for that.
QTextCodec* gbkCodec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec;
}

QTextCodec* gb18030Codec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("GB18030");
    return codec;
}

// Bytes of text through a codec; ok when no character was invalid.
QByteArray encodeWith(QTextCodec* codec, const QString& text, bool& ok)
{
    if (!codec) {
        ok = false;
        return {};
    }
    // The state object is what reports losses: without it, fromUnicode() would put a replacement
    // character into the bytes and give no sign. IgnoreHeader keeps a byte order mark out of the
    // output.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    // remainingChars catches a high surrogate at the very end, which the codec holds back while it
    // waits for its partner.
    ok = state.invalidChars == 0 && state.remainingChars == 0;
    return bytes;
}

// The GBK bytes of a piece of text when the GBK and GB18030 tables agree on
// them and they read back as the same text. Both tables come with QtCore.
bool encodeAgreed(const QString& text, QByteArray& out)
{
    // On a false return, out may still hold bytes with replacements in them, so callers must not
    // use it then.
    out.clear();
    if (text.isEmpty())
        return true;
    bool okGbk = false, okGb18030 = false;
    out = encodeWith(gbkCodec(), text, okGbk);
    if (!okGbk)
        return false;
    const QByteArray other = encodeWith(gb18030Codec(), text, okGb18030);
    // The codec is not null here, since a missing one has already made okGbk false. Comparing
    // bytes drops characters the two tables place differently, and decoding again drops one-way
    // mappings.
    return okGb18030 && other == out && gbkCodec()->toUnicode(out) == text;
}

// The order matters. CR LF shrinks to LF first, or its CR would count as a second line end, and LF
// grows to CR LF last: "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
QString normalizeLineEnds(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return out;
}

QString shown(const QString& path) { return QStringLiteral("【%1】").arg(QDir::toNativeSeparators(path)); }

Status notEncodable(const QString& path)
{
    return Status::failure(
        QStringLiteral("文件%1的内容含有GBK编码无法表示的字符，未写入。").arg(shown(path)));
}

Status saveAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, bytes);
}

}  // namespace

bool canEncodeGbk(const QString& text)
{
    QByteArray bytes;
    return encodeAgreed(text, bytes);
}

// The whole text is tried in one go, which is the usual case. The slow loop runs only when that
// fails, so reaching it already means *ok is false.
QByteArray encodeGbk(const QString& text, bool* ok)
{
    QByteArray bytes;
    if (encodeAgreed(text, bytes)) {
        if (ok)
            *ok = true;
        return bytes;
    }
    // Character by character, "?" for what cannot be written.
    bytes.clear();
    // The step is one or two UTF-16 units, so that a surrogate pair gives a single "?". "A",
    // U+1F600, "B" is four units long and yields the three bytes "A?B".
    for (int i = 0; i < text.size();) {
        const int len =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QByteArray one;
        if (encodeAgreed(text.mid(i, len), one))
            bytes += one;
        else
            bytes += '?';
        i += len;
    }
    if (ok)
        *ok = false;
    return bytes;
}

QString decodeGbk(const QByteArray& bytes)
{
    // GB18030 stands in for a missing GBK codec, and Latin-1 for both, so some text comes back in
    // each case.
    QTextCodec* codec = gbkCodec() ? gbkCodec() : gb18030Codec();
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

// For "a\r\nb\n\nc" the CR at 1 closes "a" and skips the LF at 2, the LF at 4 closes "b", the LF
// at 5 closes an empty line, and "c" is added after the loop.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

Result<QString> readText(const QString& path)
{
    QFile file(path);
    // Tested before opening, so a folder at this path is also reported as a file that does not
    // exist.
    if (!QFileInfo(path).isFile())
        return Result<QString>::failure(QStringLiteral("文件%1不存在。").arg(shown(path)));
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::failure(
            QStringLiteral("无法读取文件%1：%2").arg(shown(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got and has no failure value of its own, so a read that broke off
    // shows only in error().
    if (file.error() != QFileDevice::NoError)
        return Result<QString>::failure(
            QStringLiteral("无法读取文件%1：%2").arg(shown(path), file.errorString()));
    return Result<QString>::success(decodeGbk(bytes));
}

Result<QStringList> readLines(const QString& path)
{
    Result<QString> text = readText(path);
    if (!text)
        return Result<QStringList>::failure(text.error());
    return Result<QStringList>::success(splitLines(text.value()));
}

Status writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    // A plain LF is enough here because writeText() turns it into CR LF. An empty list writes an
    // empty file.
    for (const QString& line : lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return writeText(path, text);
}

Status writeText(const QString& path, const QString& text)
{
    bool ok = false;
    const QByteArray bytes = encodeGbk(normalizeLineEnds(text), &ok);
    if (!ok)
        return notEncodable(path);
    return saveAtomically(path, bytes);
}

Status appendText(const QString& path, const QString& text)
{
    bool ok = false;
    // Encoding comes before open(), since opening in this mode would already create a missing
    // file.
    const QByteArray bytes = encodeGbk(normalizeLineEnds(text), &ok);
    if (!ok)
        return notEncodable(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Status::failure(QStringLiteral("无法写入文件%1：%2").arg(shown(path), file.errorString()));
    // QFile buffers, so write() can succeed although the disk is full. flush() brings that error
    // out while it can still be reported.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Status::failure(QStringLiteral("无法写入文件%1：%2").arg(shown(path), file.errorString()));
    file.close();
    // Closing can fail by itself, and close() returns nothing, so the error is asked for
    // afterwards.
    if (file.error() != QFileDevice::NoError)
        return Status::failure(QStringLiteral("无法写入文件%1：%2").arg(shown(path), file.errorString()));
    return Status::success();
}

Status appendLine(const QString& path, const QString& line)
{
    return appendText(path, line + QLatin1Char('\n'));
}

}  // namespace landuo::textfile
