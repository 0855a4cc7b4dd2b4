/*
 * Builds a file name from an invoice's kind, seller, content and date, and renames the file on
 * disk. change_name runs the whole path: unifiedName joins the parts, then renameTo looks for a
 * free name and moves the file. Cuts to a length count code points rather than QChar units, so a
 * surrogate pair is not split. The name is composed with ".pdf" first, and the extension the file
 * keeps is put in at the end.
 */
#include "batch/naming.h"

#include "core/clock.h"
#include "pdf/pdf_render.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace landuo::batch {
namespace {

const QString kStar = QStringLiteral("*");
// Beyond this many copies of one name the rename gives up (and says so).
constexpr int kMaxCopies = 100000;

QString keepLettersAndDigits(const QString& text)
{
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// First n characters, counting a surrogate pair as one character.
QString firstChars(const QString& text, int n)
{
    const QVector<uint> cps = text.toUcs4();
    if (cps.size() <= n)
        return text;
    return QString::fromUcs4(cps.constData(), n);
}

QString midChars(const QString& text, int from, int n)
{
    const QVector<uint> cps = text.toUcs4();
    if (from >= cps.size())
        return QString();
    return QString::fromUcs4(cps.constData() + from, std::min(n, int(cps.size()) - from));
}

bool isSpecialKind(const QString& kind)
{
    return kind == QStringLiteral("数电专票") || kind == QStringLiteral("电子专票");
}

}  // namespace

QString get_time_suffix() { return landuo::now().toString(QStringLiteral("yyMMddHHmmss")); }

// The kind is tested before the content, so the first two kinds are cut by position whatever stars
// the text holds. Cutting comes before filtering, so blanks and signs use up places: "A4-纸 张大" is
// cut to "A4-纸 张" and ends as "A4纸张".
Result<QString> contentCut(const QString& kind, const QString& content)
{
    QString cut;
    if (kind == QStringLiteral("专利发票")) {
        cut = firstChars(content, 6);
    } else if (kind == QStringLiteral("航空专票")) {
        // Skips two characters and takes up to five, the 3rd to the 7th; shorter text gives what
        // there is, possibly nothing.
        cut = midChars(content, 2, 5);
    } else if (content.contains(QStringLiteral("见销货清单"))) {
        cut = QStringLiteral("详见销货清单");
    } else {
        const int stars = content.count(kStar);
        if (stars >= 2) {
            // The search starts at index 2 to pass over an opening star. In "*纸制品*打印纸" the stars
            // stand at 0 and 4, which leaves "打印纸"; in "**纸" both stand before index 2, so the cut
            // fails.
            const int at = content.indexOf(kStar, 2);
            if (at < 0)
                return Result<QString>::failure(QStringLiteral("发票内容（%1）无法截取名称").arg(content));
            cut = content.mid(at + 1);
        } else if (stars == 1) {
            cut = QString(content).remove(kStar);
        } else {
            cut = content;
        }
        cut = firstChars(cut, 6);
    }
    return Result<QString>::success(keepLettersAndDigits(cut));
}

QString classPrefix(const QString& kind, const QString& seller, const QString& ownCompanyName)
{
    // Both tests compare the seller's name exactly. 航空专票 counts only with another company as
    // seller; with the own company it falls through to "03_".
    if (seller == ownCompanyName && isSpecialKind(kind))
        return QStringLiteral("02_");
    if (seller != ownCompanyName && (isSpecialKind(kind) || kind == QStringLiteral("航空专票")))
        return QStringLiteral("01_");
    return QStringLiteral("03_");
}

QString sellerPart(const QString& seller)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString clean;
    for (const QChar c : seller) {
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f ||
            c.category() == QChar::Other_Control)
            continue;
        clean += c;
    }
    // Dots are counted after the removal, so a dot that stood behind a dropped sign goes too:
    // "/.A*B" becomes ".AB" and then "AB". The six characters are taken last, so dropped signs use
    // up none of them.
    int dots = 0;
    while (dots < clean.size() && clean[dots] == QLatin1Char('.'))
        ++dots;
    return firstChars(clean.mid(dots), 6);
}

QString dateDigits(const QString& date)
{
    QString out;
    for (const QChar c : date) {
        if (c.isDigit())
            out += c;
    }
    return out;
}

Result<QString> unifiedName(const NameParts& p, int index, const QString& fiscalPrefix,
                            const QString& ownCompanyName)
{
    const auto cut = contentCut(p.kind, p.content);
    if (!cut)
        return cut;
    return Result<QString>::success(fiscalPrefix + classPrefix(p.kind, p.seller, ownCompanyName) + p.kind +
                                    QLatin1Char('-') + sellerPart(p.seller) + QLatin1Char('-') + cut.value() +
                                    QLatin1Char('-') + dateDigits(p.date) + QLatin1Char('_') +
                                    QString::number(index + 1) + QStringLiteral(".pdf"));
}

namespace {

// The extension a renamed file keeps: ".ofd" and ".xml" invoices keep theirs
// (any case, written in lower case), an image invoice keeps its own as it is;
// every other file becomes ".pdf".
QString ownExtension(const QString& fileName)
{
    if (pdf::isImageFile(fileName))
        return QLatin1Char('.') + QFileInfo(fileName).suffix();
    for (const QLatin1String ext : {QLatin1String(".ofd"), QLatin1String(".xml")})
        if (fileName.endsWith(ext, Qt::CaseInsensitive))
            return ext;
    return QStringLiteral(".pdf");
}

}  // namespace

Result<QString> renameTo(const QString& folder, const QString& oldName, const QString& base,
                         Reporter& reporter)
{
    const QString oldPath = folder + QLatin1Char('/') + oldName;
    const QString ext = ownExtension(oldName);
    // A taken name gets "copy", then "copy2", "copy3" ... before the extension, until one is free.
    QString newPath = base + ext;
    // The loop can also end with the last candidate still taken; the rename below then fails and
    // is reported like any other failure.
    for (int n = 1; QFileInfo::exists(newPath) && n <= kMaxCopies; ++n)
        newPath = base + QStringLiteral("copy") + (n > 1 ? QString::number(n) : QString()) + ext;
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(oldPath, newPath)) {
        Message m;
        m.width = 500;
        m.height = 100;
        m.title = QStringLiteral("Warning");
        m.text = oldPath + QStringLiteral("修改文件名称失败！文件是否处于打开状态？");
        reporter.message(m);
        return Result<QString>::failure(m.text);
    }
    return Result<QString>::success(newPath);
}

Result<QString> change_name(const QString& folder, const QString& oldName, const NameParts& parts, int index,
                            const QString& fiscalPrefix, const QString& ownCompanyName, Reporter& reporter)
{
    const auto name = unifiedName(parts, index, fiscalPrefix, ownCompanyName);
    if (!name)
        return name;
    // chopped(4) takes off the ".pdf" that unifiedName always adds, so the two must change
    // together; renameTo then appends the extension to keep. An OFD invoice with index 0 thus ends
    // in "_1.ofd" instead of "_1.pdf".
    return renameTo(folder, oldName, folder + QLatin1Char('/') + name.value().chopped(4), reporter);
}

}  // namespace landuo::batch
