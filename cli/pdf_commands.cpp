// landuo-cli pdf merge | delete | insert | images | watermark: the PDF editor's
// operations.
#include "cli/job_command.h"
#include "pdf_editor/pdf_jobs.h"

#include <QDir>

namespace landuo::cli {

namespace {

const QString kFile = QStringLiteral("文件");

// A page number from 1 as the index from 0; a usage error when it is no number.
int pageIndex(JobArgs& args, const QString& name)
{
    // When the option is missing, required() has recorded that and the empty text then fails toInt
    // too; the guard keeps the message about the missing option.
    bool ok = false;
    const int page = args.required(name).toInt(&ok);
    if (!ok && args.usageError().isEmpty())
        args.usageError(QStringLiteral("--%1 须为页码（从 1 起）").arg(name));
    // Page 3 becomes index 2. Only text that is no integer is refused here, since the number of
    // pages is not known yet.
    return page - 1;
}

// An integer option within [low, high], or its default.
int bounded(JobArgs& args, const QString& name, int fallback, int low, int high)
{
    // The fallback is returned without a range check, so callers must pass one that lies within
    // the limits.
    if (!args.isSet(name))
        return fallback;
    bool ok = false;
    // Both limits are allowed: for 1 to 99, "99" passes while "100" and "4.5" are errors. The
    // rejected number is still returned, so the caller has to check the usage error before using
    // it.
    const int v = args.value(name).toInt(&ok);
    if (!ok || v < low || v > high)
        args.usageError(QStringLiteral("--%1 须为 %2 到 %3 的整数").arg(name).arg(low).arg(high));
    return v;
}

}  // namespace

// Each `run` below follows one pattern: gather the inputs, record usage errors, and start the
// operation only if there are none. runJobCommand looks at the usage error after `run` returns, so
// without that condition a file could be rewritten before the mistake is reported.
void addPdfCommands(std::vector<JobCommand>& out)
{
    JobCommand merge;
    merge.name = QStringLiteral("pdf merge");
    merge.arguments = QStringLiteral("PDF文件…");
    merge.summary = QStringLiteral("按顺序把几个 PDF 合并成一个（同 PDF编辑器的“合并 PDF 文件”）");
    merge.options = {valueOption(QStringLiteral("output"), QStringLiteral("合并后的 PDF 文件"), kFile)};
    merge.run = [](JobArgs& args) {
        // The files keep their command-line order, which is the order of merging.
        pdfedit::MergeJob job {args.positional(), args.required(QStringLiteral("output"))};
        // usageError() overwrites, unlike required(): with both the files and --output missing,
        // the message is about the files.
        if (job.files.isEmpty())
            args.usageError(QStringLiteral("请给出要合并的 PDF 文件"));
        return args.usageError().isEmpty() ? pdfedit::run_merge(job) : JobResult();
    };
    out.push_back(std::move(merge));

    JobCommand remove;
    remove.name = QStringLiteral("pdf delete");
    remove.arguments = QStringLiteral("PDF文件");
    remove.summary = QStringLiteral("删除 PDF 文件的一页，文件在原处改写（同 PDF编辑器的“删除当前页”）");
    remove.options = {valueOption(QStringLiteral("page"), QStringLiteral("要删除的页码（从 1 起）"),
                                  QStringLiteral("页码"))};
    remove.run = [](JobArgs& args) {
        const QStringList files = args.positional();
        const int page = pageIndex(args, QStringLiteral("page"));
        if (files.size() != 1)
            args.usageError(QStringLiteral("请给出一个 PDF 文件"));
        // The job is built only in the branch without errors, so the failed page index does not
        // reach the operation, which changes the file in place.
        return args.usageError().isEmpty() ? pdfedit::run_delete_page({files.value(0), page}) : JobResult();
    };
    out.push_back(std::move(remove));

    JobCommand insert;
    insert.name = QStringLiteral("pdf insert");
    insert.arguments = QStringLiteral("PDF文件");
    insert.summary =
        QStringLiteral("把另一个 PDF 的各页插入到某页之前，文件在原处改写（同 PDF编辑器的“插入 PDF 文件”）");
    // For a file of 3 pages, 4 becomes index 3, the position after the last page.
    insert.options = {valueOption(QStringLiteral("before"),
                                  QStringLiteral("插入到这一页之前（从 1 起；页数加 1 即插在末尾）"),
                                  QStringLiteral("页码")),
                      valueOption(QStringLiteral("insert"), QStringLiteral("要插入的 PDF 文件"), kFile)};
    insert.run = [](JobArgs& args) {
        const QStringList files = args.positional();
        // required() keeps the first error, so with both options missing --before is the one
        // named, unless the file count is wrong as well, which replaces it.
        const int before = pageIndex(args, QStringLiteral("before"));
        const QString inserted = args.required(QStringLiteral("insert"));
        if (files.size() != 1)
            args.usageError(QStringLiteral("请给出一个 PDF 文件"));
        return args.usageError().isEmpty() ? pdfedit::run_insert({files.value(0), before, inserted})
                                           : JobResult();
    };
    out.push_back(std::move(insert));

    JobCommand images;
    // No options are set, so the command takes just the common --json and --help.
    images.name = QStringLiteral("pdf images");
    images.arguments = QStringLiteral("图片文件…");
    images.summary = QStringLiteral(
        "把每张 PNG/JPG 图片转成一页 A4 的 PDF，保存在图片旁（同 PDF编辑器的“PNG/JPG 转 PDF”）");
    images.run = [](JobArgs& args) {
        const QStringList files = args.positional();
        if (files.isEmpty())
            args.usageError(QStringLiteral("请给出要转换的图片文件"));
        return args.usageError().isEmpty() ? pdfedit::run_images({files}) : JobResult();
    };
    out.push_back(std::move(images));

    JobCommand watermark;
    watermark.name = QStringLiteral("pdf watermark");
    watermark.arguments = QStringLiteral("PDF文件");
    watermark.summary = QStringLiteral(
        "给 PDF 的每一页加水印，另存为“原名watermarked.pdf”（同 PDF编辑器的“PDF 文件 添加水印”）");
    // The ranges and defaults in these texts are repeated as numbers in the `bounded` calls below;
    // change both together.
    watermark.options = {
        valueOption(QStringLiteral("text"), QStringLiteral("水印内容"), QStringLiteral("文字")),
        valueOption(QStringLiteral("font-size"), QStringLiteral("字号（5–99，默认 40）"),
                    QStringLiteral("数")),
        valueOption(QStringLiteral("rows"), QStringLiteral("行数（1–99，默认 1）"), QStringLiteral("数")),
        valueOption(QStringLiteral("columns"), QStringLiteral("列数（1–99，默认 1）"), QStringLiteral("数")),
        valueOption(QStringLiteral("rotation"), QStringLiteral("逆时针旋转角度（0–99，默认 45）"),
                    QStringLiteral("数")),
        valueOption(QStringLiteral("depth"), QStringLiteral("不透明度百分比（0–99，默认 30）"),
                    QStringLiteral("数")),
        valueOption(QStringLiteral("output"), QStringLiteral("输出文件（默认为原名加 watermarked.pdf）"),
                    kFile)};
    watermark.run = [](JobArgs& args) {
        const QStringList files = args.positional();
        pdfedit::WatermarkJob job;
        // value(0) gives an empty string for an empty list, where indexing would be out of range;
        // this matters because the number of files is checked only further down.
        job.input = files.value(0);
        job.settings.text = args.required(QStringLiteral("text"));
        // The numbers are default, lowest and highest. If several settings are out of range, the
        // last one checked is reported.
        job.settings.fontSize = bounded(args, QStringLiteral("font-size"), 40, 5, 99);
        job.settings.rows = bounded(args, QStringLiteral("rows"), 1, 1, 99);
        job.settings.columns = bounded(args, QStringLiteral("columns"), 1, 1, 99);
        job.settings.rotation = bounded(args, QStringLiteral("rotation"), 45, 0, 99);
        job.settings.depth = bounded(args, QStringLiteral("depth"), 30, 0, 99);
        // Empty when the option is absent; choosing the default name is left to the job.
        job.output = args.value(QStringLiteral("output"));
        // Read when the command runs, so it is the folder the user started it from unless the
        // process has changed it.
        job.tempFolder = QDir::currentPath();
        if (files.size() != 1)
            args.usageError(QStringLiteral("请给出一个 PDF 文件"));
        return args.usageError().isEmpty() ? pdfedit::run_watermark(job) : JobResult();
    };
    out.push_back(std::move(watermark));
}

}  // namespace landuo::cli
