// Renders the user manual from its HTML source to an A4 PDF:
//   landuo_render_manual SOURCE.html TARGET.pdf
// Runs at build time (offscreen platform). The PDF is written to a temporary
// file beside the target and renamed over it when complete.
#include "pdf/text_layer.h"
#include "resources/resources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

#include <QtEndian>

#include <cstdio>
#include <stdexcept>

namespace {

// Returns the exit code, so that main() can print the reason and leave in one statement.
int fail(const QString& why)
{
    std::fprintf(stderr, "landuo_render_manual: %s\n", qPrintable(why));
    return 1;
}

// The fonts the manual is set in (its style sheet's families), by PostScript name.
landuo::pdf::FontResolver manualFonts()
{
    // Qt may hand back a substitute when a family is not installed. Comparing the PostScript name
    // of the font really loaded rejects such a substitute, and an invalid QRawFont tells the
    // caller that nothing matched.
    return [](const QString& baseFont) {
        for (const char* family : {"Noto Sans CJK SC", "Microsoft YaHei", "SimSun", "DejaVu Sans Mono"}) {
            for (bool bold : {false, true}) {
                QFont font(QString::fromLatin1(family));
                font.setBold(bold);
                const QRawFont raw = QRawFont::fromFont(font);
                if (raw.isValid() && landuo::pdf::postScriptName(raw) == baseFont)
                    return raw;
            }
        }
        return QRawFont();
    };
}

}  // namespace

int main(int argc, char** argv)
{
    // Must exist before any font or document is used, since Qt's font handling depends on it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, so two real ones make three.
    if (args.size() != 3)
        return fail(QStringLiteral("usage: landuo_render_manual SOURCE.html TARGET.pdf"));
    landuo::init_resources();

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args.at(1)));
    const QString html = QString::fromUtf8(source.readAll());

    const QFileInfo target(args.at(2));
    QDir().mkpath(target.absolutePath());
    // Beside the target, the file is on the same volume, so the final step is a plain rename and
    // not a copy.
    const QString partial = target.absoluteFilePath() + QStringLiteral(".part");
    QBuffer rendered;
    rendered.open(QIODevice::WriteOnly);
    // Filled inside the block below and needed after it, when the text layer is adjusted.
    QString text;
    {
        // The block destroys the writer before rendered is read, so the buffer then holds the
        // finished PDF.
        QPdfWriter writer(&rendered);
        writer.setTitle(QStringLiteral("岚朵发票管理软件使用说明"));
        writer.setCreator(QStringLiteral("岚朵—发票管理"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        writer.setResolution(300);

        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
        doc.setHtml(html);
        doc.print(&writer);
        // The plain text comes from the same document that was printed, so it shows which
        // characters the pages are meant to contain.
        text = doc.toPlainText();
    }
    QByteArray pdf;
    try {
        // This call reports failure by exception. Catching it here turns it into the usual message
        // and exit code, before anything is written to disk.
        pdf = landuo::pdf::preferIdeographsInToUnicode(rendered.data(), manualFonts(), text);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("cannot mend the text layer: %1").arg(QString::fromUtf8(e.what())));
    }
    {
        // The block closes the file before the rename, which Windows refuses for an open file. A
        // short write counts as a failure too.
        QFile out(partial);
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.flush())
            return fail(QStringLiteral("cannot write %1").arg(partial));
    }
    // QFile::rename() does not replace an existing file, so the old one has to go first. The
    // result is not checked: on a first build there is nothing to remove, and a target that stays
    // in place makes the rename fail with a message.
    QFile::remove(target.absoluteFilePath());
    if (!QFile::rename(partial, target.absoluteFilePath()))
        return fail(QStringLiteral("cannot write %1").arg(target.absoluteFilePath()));
    return 0;
}
