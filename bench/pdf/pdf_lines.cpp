// pdf_lines: prints the text lines the PDF layer reads from page 1 (or a given
// page) of PDF files, to check the layer against real documents.
//   pdf_lines [-c|-r] [-p PAGE] FILE...  -c also lists every character's box,
//                                       -r lists MuPDF's characters, ungrouped
#include "pdf/pdf_text.h"
#include "pdf/text_lines.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Parses all arguments before opening anything, so an option applies to every file wherever it
// stands on the command line. Each file then gets a heading with its page count, followed by
// either the raw characters or the grouped lines of the one chosen page. A file whose lines can't
// be read prints its error and sets the exit code to 1, but the files after it are still handled.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool chars = false;
    bool raw = false;
    int page = 0;
    QStringList files;
    // -p consumes the next argument and makes it zero-based, so "-p 3" gives page 2; as the very
    // last argument it counts as a file name.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-r"))
            raw = true;
        else if (args[i] == QLatin1String("-c"))
            chars = true;
        else if (args[i] == QLatin1String("-p") && i + 1 < args.size())
            page = args[++i].toInt() - 1;
        else
            files << args[i];
    }
    int rc = 0;
    for (const QString& file : files) {
        auto count = landuo::pdf::pageCount(file);
        // A failed page count shows as "?" and leaves the exit code alone.
        std::printf("== %s (%s)\n", qUtf8Printable(file),
                    count ? qUtf8Printable(QStringLiteral("%1 pages").arg(count.value())) : "?");
        // -r wins over -c, as this branch ends before any grouping.
        if (raw) {
            auto all = landuo::pdf::detail::pageChars(file, page);
            if (all)
                for (const auto& c : all.value())
                    std::printf("%u\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%d\n", unsigned(c.code), c.x0,
                                c.x1, c.y0, c.y1, c.oy, c.size, int(c.blank), int(c.upright));
            continue;
        }
        auto lines = landuo::pdf::pageTextLines(file, page);
        if (!lines) {
            std::printf("   %s\n", qUtf8Printable(lines.error()));
            rc = 1;
            continue;
        }
        int n = 0;
        for (const auto& line : lines.value()) {
            std::printf("%3d [%6.1f %6.1f] %s\n", ++n, line.box.top(), line.box.bottom(),
                        qUtf8Printable(line.text));
            if (!chars)
                continue;
            // fromUcs4 gets the length 1 because c.code is a single code point, not a
            // zero-terminated string.
            for (const auto& c : line.chars)
                std::printf("        U+%04X %s x %6.2f-%6.2f y %6.2f-%6.2f base %6.2f size %5.2f\n",
                            unsigned(c.code), qUtf8Printable(QString::fromUcs4(&c.code, 1)), c.box.left(),
                            c.box.right(), c.box.top(), c.box.bottom(), c.origin.y(), c.size);
        }
    }
    return rc;
}
