/*
 * Runs soffice as a child process to turn a document into a PDF in a temporary folder, then reads
 * that PDF page by page through the program's own PDF layer. A step that fails ends the job with
 * an empty string and hands its reason to the caller's error pointer, if there is one.
 */
#include "tests/support/office_text.h"

#include "pdf/pdf_text.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace landuo::test {

QString officePdfText(const QString& document, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    // A profile of its own, so that a running LibreOffice does not take the job.
    static QTemporaryDir profile;
    // The folder is deleted on return, so the PDF has to be read before then.
    QTemporaryDir out;
    QProcess soffice;
    // Merged channels let the "no PDF" message carry soffice's standard error too.
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                   out.path(), document});
    if (!soffice.waitForStarted(30000))
        return fail(QStringLiteral("soffice did not start"));
    if (!soffice.waitForFinished(180000))
        return fail(QStringLiteral("soffice did not finish"));
    // The output takes the document's name without its last suffix: report.v2.docx is looked for
    // as report.v2.pdf.
    const QString pdf = out.filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        return fail(QStringLiteral("no PDF: ") + QString::fromLocal8Bit(soffice.readAll()));
    auto pages = pdf::pageCount(pdf);
    if (!pages)
        return fail(pages.error());
    QStringList lines;
    for (int p = 0; p < pages.value(); ++p) {
        auto text = pdf::pageTextLines(pdf, p);
        if (!text)
            return fail(text.error());
        for (const pdf::TextLine& line : text.value())
            lines.append(line.text);
    }
    return lines.join(QLatin1Char('\n'));
}

QString compactOfficePdfText(const QString& document, QString* error)
{
    QString text = officePdfText(document, error);
    // Only the space character goes; the line feeds between lines stay.
    text.remove(QLatin1Char(' '));
    return text;
}

}  // namespace landuo::test
