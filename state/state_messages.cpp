/*
 * Builds and shows the warnings about the state file, and checks record text before it is stored.
 * Both report_file_failure and check_record_text show their message through warn and return the
 * same text in a failed Status, so a caller passes the Status on without showing it again.
 */
#include "state/state_messages.h"

#include "core/textfile.h"

#include <QDir>
#include <QRegularExpression>

namespace landuo::state {

void warn(Reporter& reporter, const QString& text)
{
    Message m;
    m.width = 500;
    m.height = 200;
    m.title = QStringLiteral("Warning");
    m.text = text;
    reporter.message(m);
}

// The message has up to three lines: what failed for this kind, the path with native separators,
// and the reason, which is left out when empty.
Status report_file_failure(Reporter& reporter, FileFailure kind, const QString& path, const QString& reason)
{
    QString head;
    switch (kind) {
    case FileFailure::Create:
        head = QStringLiteral("设置文件【supdata.dat】无法创建，程序的设置将不能保存！");
        break;
    case FileFailure::Append:
        head = QStringLiteral("设置文件【supdata.dat】写入失败，本次设置未能保存，文件原有内容保持不变！");
        break;
    case FileFailure::Rewrite:
        head = QStringLiteral("设置文件【supdata.dat】改写失败，文件保持原样！");
        break;
    case FileFailure::NotRegular:
        head = QStringLiteral(
            "设置文件【supdata.dat】不是普通文件，程序无法读写其中的设置！请将它删除或改名后重新启动程序。");
        break;
    }
    QString text = head + QStringLiteral("\n文件位置：") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\n原因：") + reason;
    warn(reporter, text);
    return Status::failure(text);
}

// Gives each offending character once, in order of first appearance. A surrogate pair is tested as
// a unit, since its halves mean nothing alone.
QString unencodable_characters(const QString& text)
{
    QString found;
    for (int i = 0; i < text.size();) {
        int n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            n = 2;
        const QString ch = text.mid(i, n);
        if (!textfile::canEncodeGbk(ch) && !found.contains(ch))
            found += ch;
        i += n;
    }
    return found;
}

// Runs before anything is written, so a refused text leaves the file untouched. Only the first
// problem found is reported.
Status check_record_text(const QString& text, Reporter& reporter)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    QString refusal;
    // Tested before the encoding because GBK does hold CR and LF: they would pass that check and
    // split one record into two lines.
    if (text.contains(lineBreak)) {
        refusal = QStringLiteral("所输入的内容含有换行符，无法保存到设置文件【supdata.dat】，请修改后重试！");
    } else if (!textfile::canEncodeGbk(text)) {
        QString shown;
        const QString bad = unencodable_characters(text);
        for (int i = 0; i < bad.size();) {
            const bool pair = bad.at(i).isHighSurrogate() && i + 1 < bad.size();
            const uint cp = pair ? QChar::surrogateToUcs4(bad.at(i), bad.at(i + 1)) : bad.at(i).unicode();
            // Characters that cannot be seen (controls, lone surrogates) are given by code only.
            const bool visible = QChar::isPrint(cp) && !QChar::isSurrogate(cp);
            if (!shown.isEmpty())
                shown += QStringLiteral("、");
            if (visible)
                shown += QStringLiteral("“") + bad.mid(i, pair ? 2 : 1) + QStringLiteral("”");
            // The code is upper-case hex with at least four digits: f1 is shown as U+00F1, while
            // 1f600 keeps its five digits.
            shown += QStringLiteral("(U+") +
                     QString::number(cp, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                     QStringLiteral(")");
            i += pair ? 2 : 1;
        }
        refusal = QStringLiteral("所输入的内容含有设置文件【supdata.dat】无法保存的字符：") + shown +
                  QStringLiteral("，本次设置未能保存，请修改后重试！");
    }
    if (refusal.isEmpty())
        return Status::success();
    warn(reporter, refusal);
    return Status::failure(refusal);
}

}  // namespace landuo::state
