#include "state/state_file.h"

#include "core/atomic_file.h"
#include "state/state_messages.h"
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace landuo::state {
namespace {

QString g_path_override;

// Splits decoded text at CR LF, LF or CR. A last line without an end counts;
// a final line end gives no extra empty line.
QStringList split_lines(const QString& text)
{
    QStringList lines;
    QString current;
    bool pending = false;  // something since the last line end
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            pending = false;
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
            pending = true;
        }
    }
    if (pending)
        lines.append(current);
    return lines;
}

// Writes the bytes and renames the temporary file over the target. The
// explicit flush matters: a write error that only shows when the buffer is
// flushed would otherwise not stop the commit, and a cut-off file would
// replace the old one.
// Returns the error, or an empty text on success.
QString write_all_and_commit(landuo::SaveFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error.isEmpty() ? QStringLiteral("write error") : error;
    }
    if (!file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("write error") : file.errorString();
    return QString();
}

// Why the path cannot serve as the state file, or an empty text when it is a
// regular file or missing. Opening a FIFO blocks until someone writes to it
// and a device may never end, so nothing else is ever opened.
QString not_regular_file(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QStringLiteral("该路径是一个文件夹");
    return QStringLiteral("该路径是设备、管道或其他特殊文件");
}

}  // namespace

QString stateFilePath()
{
    if (!g_path_override.isEmpty())
        return g_path_override;
    return QDir::currentPath() + QLatin1Char('/') + QLatin1String(kStateFileName);
}

void setStateFilePath(const QString& path) { g_path_override = path; }

Status ensureStateFile(Reporter& reporter)
{
    const QString path = stateFilePath();
    if (const QString special = not_regular_file(path); !special.isEmpty())
        return report_file_failure(reporter, FileFailure::NotRegular, path, special);
    if (QFileInfo::exists(path))
        return Status::success();
    landuo::SaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else
        error = write_all_and_commit(file, QByteArray(kWelcomeShown));
    if (error.isEmpty())
        return Status::success();
    return report_file_failure(reporter, FileFailure::Create, path, error);
}

std::optional<QStringList> read_lines()
{
    if (!not_regular_file(stateFilePath()).isEmpty())
        return std::nullopt;
    QFile file(stateFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return split_lines(textfile::decodeGbk(bytes));
}

Status append_record(const QString& text, Reporter& reporter)
{
    return append_records(QStringList {text}, reporter);
}

Status append_records(const QStringList& texts, Reporter& reporter)
{
    QByteArray bytes;
    for (const QString& text : texts) {
        if (auto refusal = check_record_text(text, reporter); !refusal.ok())
            return refusal;
        bytes += "\r\n";
        bytes += textfile::encodeGbk(text);
    }

    const QString path = stateFilePath();
    if (const QString special = not_regular_file(path); !special.isEmpty())
        return report_file_failure(reporter, FileFailure::NotRegular, path, special);
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return report_file_failure(reporter, existed ? FileFailure::Append : FileFailure::Create, path,
                                   file.errorString());
    const qint64 oldSize = file.size();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        const QString error = writeFailureReason(QFileInfo(path).absolutePath(), file.errorString(),
                                                 bytes.size(), file.error() == QFileDevice::ResourceError);
        file.resize(oldSize);  // no half record is left behind
        file.close();
        return report_file_failure(reporter, FileFailure::Append, path, error);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return report_file_failure(reporter, FileFailure::Append, path, file.errorString());
    return Status::success();
}

std::optional<QString> last_record_value(const QString& prefix)
{
    const auto lines = read_lines();
    if (!lines)
        return std::nullopt;
    for (auto it = lines->crbegin(); it != lines->crend(); ++it) {
        if (it->startsWith(prefix))
            return it->mid(prefix.size());
    }
    return std::nullopt;
}

namespace {

// A setting record: a name of two or more characters without slashes, then
// ":" (or "：") or "@" — "综合汇总:", "Company@ ", and the prefixes tools add.
// A folder's first colon follows its one drive letter.
bool is_setting_record(const QString& line)
{
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char(':') || c == QChar(0xFF1A) || c == QLatin1Char('@'))
            return i >= 2;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return false;
}

}  // namespace

bool is_working_folder_record(const QString& line)
{
    for (const QString& prefix :
         {kCompanyPrefix, kTotalSummaryPrefix, kNonBusinessPrefix, kExpenseClassPrefix}) {
        if (line.startsWith(prefix))
            return false;
    }
    if (is_setting_record(line))
        return false;
    return line.contains(QLatin1String(":/")) || line.startsWith(QLatin1Char('/'));
}

std::optional<QString> last_working_folder()
{
    const auto lines = read_lines();
    if (!lines || lines->size() < 2)
        return std::nullopt;
    for (auto it = lines->crbegin(); it != lines->crend(); ++it) {
        if (is_working_folder_record(*it))
            return *it;
    }
    return std::nullopt;
}

Status record_working_folder(const QString& folder, Reporter& reporter)
{
    if (folder.isEmpty())
        return Status::success();
    const auto last = last_working_folder();
    if (last && *last == folder)
        return Status::success();
    return append_record(folder, reporter);
}

bool welcome_switched_off()
{
    const auto lines = read_lines();
    return lines && !lines->isEmpty() && lines->first() == QLatin1String(kWelcomeSwitchedOff);
}

Status switch_welcome_off(Reporter& reporter)
{
    const QString path = stateFilePath();
    if (const QString special = not_regular_file(path); !special.isEmpty())
        return report_file_failure(reporter, FileFailure::NotRegular, path, special);
    QFile file(path);
    if (!file.exists())
        return Status::success();
    if (!file.open(QIODevice::ReadOnly))
        return report_file_failure(reporter, FileFailure::Rewrite, path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return report_file_failure(reporter, FileFailure::Rewrite, path, file.errorString());
    file.close();

    const int flagLength = int(qstrlen(kWelcomeShown));
    const bool firstLineIsFlag =
        bytes.startsWith(kWelcomeShown) &&
        (bytes.size() == flagLength || bytes.at(flagLength) == '\r' || bytes.at(flagLength) == '\n');
    if (!firstLineIsFlag)
        return Status::success();
    bytes.replace(0, flagLength, kWelcomeSwitchedOff);

    landuo::SaveFile out(path);
    QString error;
    if (!out.open(QIODevice::WriteOnly))
        error = out.errorString();
    else
        error = write_all_and_commit(out, bytes);
    if (!error.isEmpty())
        return report_file_failure(reporter, FileFailure::Rewrite, path, error);
    return Status::success();
}

}  // namespace landuo::state
