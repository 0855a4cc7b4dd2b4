#pragma once
// Plain text files in GBK with CR LF line ends (the state file, the saved
// message text). Files written on either system read back the same: a line
// ends at CR LF, a bare LF or a bare CR.
//
// "Encodable in GBK" means: the GBK (code page 936) bytes of the character are
// the same as its GB18030 bytes and decode back to it. That is every Chinese
// character and symbol of GBK, ASCII and the usual full-width forms; it
// leaves out characters outside GBK (astral ones such as U+1F600 or U+20000,
// U+2F26 "⼦"), lone surrogates and the few code points on which the code
// page tables of different systems disagree (the euro sign, a few
// private-use characters), so a file reads back the same wherever it was
// written. Both tables come with QtCore (ICU on Linux, Qt's own on Windows).

#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace landuo::textfile {

// True when every character can be written in GBK (see above).
bool canEncodeGbk(const QString& text);

// *ok (when given) is false when some character cannot be encoded; each such
// character (a surrogate pair counts as one) is then written as "?".
QByteArray encodeGbk(const QString& text, bool* ok = nullptr);
// Decodes as the GBK table of the platform does; bytes outside it become
// U+FFFD or the private-use character that table gives them, never an error.
QString decodeGbk(const QByteArray& bytes);

// Splits text at CR LF, LF or CR; no line ends in the result. A last line
// without an end still counts; text ending in a line end gives no extra
// empty line; empty text gives no line.
QStringList splitLines(const QString& text);

// The whole file decoded from GBK, line ends as they are. A missing or
// unreadable file is a failure.
Result<QString> readText(const QString& path);

// readText, then splitLines.
Result<QStringList> readLines(const QString& path);

// Writes GBK with CR LF after every line, atomically (temporary file in the
// same folder, then rename). Fails, leaving the old file as it was, when a
// line cannot be encoded or the file cannot be written.
Status writeLines(const QString& path, const QStringList& lines);

// Writes text atomically as writeLines does; every line end in it (LF, CR LF
// or CR) is written as CR LF and nothing is added at the end.
Status writeText(const QString& path, const QString& text);

// Appends text to the end of the file (creating it); every line end in it
// becomes CR LF and nothing is added. Fails cleanly, writing nothing, when the
// text cannot be encoded; fails when the file cannot be written.
Status appendText(const QString& path, const QString& text);

// appendText(path, line + CR LF).
Status appendLine(const QString& path, const QString& line);

}  // namespace landuo::textfile
