#pragma once
// Plain text files in GBK with CR LF line ends (the state file, the saved
// message text). Files written on either system read back the same: lines end
// at CR LF or a bare LF.

#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace landuo::textfile {

// True when every character can be written in GBK (no characters outside
// GBK, no astral characters, no lone surrogates).
bool canEncodeGbk(const QString& text);

// Decodes GBK, splits on CR LF or LF; no line ends in the result. A last line
// without an end still counts; a file ending in a line end gives no extra
// empty line. A missing or unreadable file is a failure.
Result<QStringList> readLines(const QString& path);

// Writes GBK with CR LF after every line, atomically (temporary file in the
// same folder, then rename). Fails, leaving the old file as it was, when a
// line cannot be encoded or the file cannot be written.
Status writeLines(const QString& path, const QStringList& lines);

// Appends line + CR LF (creating the file). Fails cleanly, writing nothing,
// when the line cannot be encoded or the file cannot be written.
Status appendLine(const QString& path, const QString& line);

// *ok (when given) is false when some character cannot be encoded; those
// characters are then left out of the result.
QByteArray encodeGbk(const QString& text, bool* ok = nullptr);
// Bytes that are not valid GBK become U+FFFD.
QString decodeGbk(const QByteArray& bytes);

}  // namespace landuo::textfile
