#include "cli/lines_command.h"

#include "pdf/pdf_text.h"
#include "recognition/recognise_file.h"

namespace landuo::cli {

int runLines(const QStringList& args, Io& io)
{
    if (args.isEmpty()) {
        io.err << "usage: landuo-cli lines FILE...\n";
        return kBadUsage;
    }
    for (const QString& file : args) {
        io.out << "== " << file << '\n';
        const auto text = pdf::readFirstPageText(file);
        if (!text) {
            io.out << "(cannot read: " << text.error() << ")\n";
            continue;
        }
        io.out << "(pages: " << text->pageCount << ")\n";
        const QStringList lines = recognition::normaliseColons(text->lines);
        for (int i = 0; i < lines.size(); ++i)
            io.out << i + 1 << '\t' << lines.at(i) << '\n';
    }
    io.out.flush();
    return 0;
}

}  // namespace landuo::cli
