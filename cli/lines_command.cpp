/*
 * Prints the first page of each named file as numbered text lines, taken from the PDF's text or,
 * with --ocr, from character recognition. Both ways end in printLines, which normalises the colons
 * before numbering.
 */
#include "cli/lines_command.h"

#include "pdf/pdf_text.h"
#include "recognition/recognise_file.h"

namespace landuo::cli {

namespace {

void printLines(const QStringList& raw, Io& io)
{
    const QStringList lines = recognition::normaliseColons(raw);
    for (int i = 0; i < lines.size(); ++i)
        io.out << i + 1 << '\t' << lines.at(i) << '\n';
}

}  // namespace

int runLines(const QStringList& arguments, Io& io)
{
    QStringList args = arguments;
    // Removing the flag wherever it stands, even repeated, leaves only file names in `args`.
    const bool ocr = args.removeAll(QStringLiteral("--ocr")) > 0;
    if (args.isEmpty()) {
        io.err << "usage: landuo-cli lines [--ocr] FILE...\n";
        return kBadUsage;
    }
    for (const QString& file : args) {
        io.out << "== " << file << '\n';
        if (ocr) {
            const auto lines = recognition::ocrFirstPage(file);
            if (!lines)
                io.out << "(cannot read: " << lines.error() << ")\n";
            else
                printLines(lines.value(), io);
            continue;
        }
        const auto text = pdf::readFirstPageText(file);
        if (!text) {
            // An unreadable file is noted in the output under its heading and the loop goes on, so
            // the exit status stays 0.
            io.out << "(cannot read: " << text.error() << ")\n";
            continue;
        }
        io.out << "(pages: " << text->pageCount << ")\n";
        printLines(text->lines, io);
    }
    io.out.flush();
    return 0;
}

}  // namespace landuo::cli
