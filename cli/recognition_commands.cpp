// landuo-cli recognise and lines: what recognition reads from invoice files.
#include "cli/job_command.h"
#include "cli/recognise_command.h"
#include "pdf/pdf_text.h"
#include "state/own_company.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace landuo::cli {

namespace {

const QString kFiles = QStringLiteral("文件...");

// An empty list leaves a usage error in args but is still returned; the callers do not stop for
// it, their loops simply have nothing to go through.
QStringList filesOf(JobArgs& args)
{
    const QStringList files = args.positional();
    if (files.isEmpty())
        args.usageError(QStringLiteral("缺少文件"));
    return files;
}

// One compact JSON object per file on standard output, in order; with --json
// the same objects in "invoices".
JobResult recognise(JobArgs& args)
{
    const QStringList files = filesOf(args);
    JobResult result;
    JobReporter reporter(result);
    // The environment holds a pointer to the reporter, which in turn writes into result, so both
    // must outlive the loop over the files.
    recognition::RecognitionEnv env;
    env.reporter = &reporter;
    // Passed as a function, so the own company is read when recognition asks for it, not when the
    // command starts.
    env.ownCompany = [] { return state::read_own_company(); };
    QJsonArray invoices;
    qint64 records = 0;
    for (const QString& file : files) {
        const recognition::FileRecognition r = recognition::recognise_file(file, env);
        const QString json = recognitionJson(file, r);
        args.print(json + QLatin1Char('\n'));
        // The printed text is parsed back, so both outputs come from the same data. The attached
        // object loses the column order, because QJsonObject sorts its keys; the printed line
        // keeps it.
        invoices.append(QJsonDocument::fromJson(json.toUtf8()).object());
        // Only the outcome Record counts. Three files ending as record, merged and qr_mismatch
        // give files 3 and records 1, although the last one also prints its fields.
        if (r.outcome == recognition::FileRecognition::Outcome::Record)
            ++records;
    }
    // Messages go to standard error, which keeps standard output at one JSON object per line for a
    // program reading it.
    for (const QString& line : result.lines())
        args.printError(line + QLatin1Char('\n'));
    result.count(QStringLiteral("files"), files.size());
    result.count(QStringLiteral("records"), records);
    args.attach(QStringLiteral("invoices"), invoices);
    return result;
}

// Page 1 of each PDF as numbered text lines; with --json one object per file
// ("file", "pages", "lines" or "error") in "documents".
JobResult lines(JobArgs& args)
{
    const QStringList files = filesOf(args);
    const bool ocr = args.isSet(QStringLiteral("ocr"));
    QJsonArray documents;
    for (const QString& file : files) {
        args.print(QStringLiteral("== ") + file + QLatin1Char('\n'));
        QJsonObject document {{QStringLiteral("file"), file}};
        // Gives both ways of reading one result type, so the handling below is shared. The OCR way
        // returns early and therefore has no page count, neither printed nor in the document.
        const auto read = [&]() -> Result<QStringList> {
            if (ocr)
                return recognition::ocrFirstPage(file);
            const auto text = pdf::readFirstPageText(file);
            if (!text)
                return Result<QStringList>::failure(text.error());
            args.print(QStringLiteral("(pages: %1)\n").arg(text->pageCount));
            document.insert(QStringLiteral("pages"), text->pageCount);
            return Result<QStringList>::success(text->lines);
        }();
        // A file that cannot be read gets its error in its own place and the loop goes on; the
        // result is not refused for it, and the file still counts in "files".
        if (!read) {
            args.print(QStringLiteral("(cannot read: ") + read.error() + QStringLiteral(")\n"));
            document.insert(QStringLiteral("error"), read.error());
        } else {
            const QStringList numbered = recognition::normaliseColons(read.value());
            for (int i = 0; i < numbered.size(); ++i)
                args.print(QString::number(i + 1) + QLatin1Char('\t') + numbered.at(i) + QLatin1Char('\n'));
            document.insert(QStringLiteral("lines"), QJsonArray::fromStringList(numbered));
        }
        documents.append(document);
    }
    args.attach(QStringLiteral("documents"), documents);
    JobResult result;
    result.count(QStringLiteral("files"), files.size());
    return result;
}

}  // namespace

// Appends to the list and leaves the entries already in it alone; the order here is the order in
// which the two commands are added.
void addRecognitionCommands(std::vector<JobCommand>& out)
{
    out.push_back({QStringLiteral("recognise"),
                   kFiles,
                   QStringLiteral("识别 PDF、OFD、XML 或图片发票，每个文件输出一行 JSON（发票的各字段）"),
                   {},
                   recognise,
                   true});
    out.push_back({QStringLiteral("lines"),
                   kFiles,
                   QStringLiteral("按识别读取的方式列出每个 PDF 第 1 页的文字行（带行号）"),
                   {flagOption(QStringLiteral("ocr"), QStringLiteral("从页面图像中识别文字（OCR）"))},
                   lines,
                   true});
}

}  // namespace landuo::cli
