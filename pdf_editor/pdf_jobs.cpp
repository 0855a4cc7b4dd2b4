/*
 * Checks the input of each editor operation, has the PDF or OFD layer do the work and packs the
 * outcome into a JobResult. A refused job carries a message for the user; a finished one carries
 * counts, the files written and, for some jobs, a message. Merging, page changes and watermarks
 * stop at the first error. The two batch conversions go on past a file that fails and list every
 * outcome in one report.
 */
#include "pdf_editor/pdf_jobs.h"

#include "ofd/ofd_render.h"
#include "pdf/image_pdf.h"
#include "pdf/pdf_pages.h"
#include "pdf_editor/image_report.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>

namespace landuo::pdfedit {

namespace {

JobResult refusal(const QString& text)
{
    return JobResult::refused(standardMessage(500, 200, QStringLiteral("Warning"), text));
}

// The page count of a PDF, or a refusal's text.
Result<int> pageCount(const QString& file)
{
    const auto boxes = pdf::pageBoxes(file);
    if (!boxes)
        return Result<int>::failure(boxes.error());
    return Result<int>::success(int(boxes->size()));
}

}  // namespace

// The text may stand anywhere in the path, so "a.PDF" and "a.pdf.bak" both pass.
bool is_pdf_path(const QString& path) { return path.contains(QLatin1String(".pdf"), Qt::CaseInsensitive); }

JobResult run_merge(const MergeJob& job)
{
    if (job.files.isEmpty())
        return refusal(QStringLiteral("文件清单为空，无法合并！"));
    const auto pdfOrOfd = [](const QString& f) { return is_pdf_path(f) || ofd::isOfdPath(f); };
    if (!std::all_of(job.files.cbegin(), job.files.cend(), pdfOrOfd))
        return refusal(QStringLiteral("清单内含有非 PDF 格式文件，无法合并！"));
    // OFD entries are drawn into PDFs of their own first, outside the folder.
    QTemporaryDir scratch;
    // The drawn PDFs live in `scratch`, which removes its folder when it goes out of scope, so it
    // must outlast the call to concatenate.
    const auto pages = scratch.isValid() ? ofd::withOfdAsPdf(job.files, scratch.path())
                                         : Result<QStringList>::failure(QStringLiteral("无法创建临时文件夹"));
    // A failure to prepare the pages is passed on as a failed merge, so both kinds reach the user
    // through the one refusal below.
    const Status merged =
        pages ? pdf::concatenate(pages.value(), job.output, job.layout) : Status::failure(pages.error());
    if (!merged)
        return refusal(
            QStringLiteral("无法合并到【%1】：\n%2").arg(QFileInfo(job.output).fileName(), merged.error()));
    JobResult result;
    result.tell(standardMessage(500, 200, QStringLiteral("消息框"),
                                QStringLiteral("合并完成！\n合并后的文件：\n") +
                                    QDir::toNativeSeparators(job.output)));
    result.count(QStringLiteral("files"), job.files.size());
    result.wrote(job.output);
    return result;
}

JobResult run_delete_page(const DeletePageJob& job)
{
    const Result<int> pages = pageCount(job.file);
    if (!pages)
        return refusal(QStringLiteral("无法删除【%1】的当前页，文件未作改动：\n%2")
                           .arg(QFileInfo(job.file).fileName(), pages.error()));
    // The job counts pages from 0 and the message from 1: page 3 of a three-page file is refused
    // as 第4页（共3页）.
    if (job.page < 0 || job.page >= pages.value())
        return refusal(QStringLiteral("【%1】没有第%2页（共%3页）")
                           .arg(QFileInfo(job.file).fileName())
                           .arg(job.page + 1)
                           .arg(pages.value()));
    if (pages.value() <= 1)
        return refusal(QStringLiteral("【%1】只有一页，不能删除").arg(QFileInfo(job.file).fileName()));
    const Status deleted = pdf::deletePage(job.file, job.page);
    if (!deleted)
        return refusal(QStringLiteral("无法删除【%1】的当前页，文件未作改动：\n%2")
                           .arg(QFileInfo(job.file).fileName(), deleted.error()));
    JobResult result;
    // Derived from the count read before the deletion, so the file is not opened again: five pages
    // give 4.
    result.count(QStringLiteral("pages"), pages.value() - 1);
    result.wrote(job.file);
    return result;
}

JobResult run_insert(const InsertJob& job)
{
    if (!is_pdf_path(job.file))
        return refusal(QStringLiteral("当前文件为图像格式不可插入PDF文件！"));
    const Result<int> pages = pageCount(job.file);
    if (!pages)
        return refusal(
            QStringLiteral("无法把【%1】插入【%2】，文件未作改动：\n%3")
                .arg(QFileInfo(job.inserted).fileName(), QFileInfo(job.file).fileName(), pages.error()));
    // Unlike in run_delete_page, a value equal to the page count is allowed and means the place
    // after the last page. With three pages, 3 passes and 4 is refused.
    if (job.beforePage < 0 || job.beforePage > pages.value())
        return refusal(QStringLiteral("【%1】没有第%2页（共%3页）")
                           .arg(QFileInfo(job.file).fileName())
                           .arg(job.beforePage + 1)
                           .arg(pages.value()));
    const Status done = pdf::insertPdfBefore(job.file, job.beforePage, job.inserted);
    if (!done)
        return refusal(
            QStringLiteral("无法把【%1】插入【%2】，文件未作改动：\n%3")
                .arg(QFileInfo(job.inserted).fileName(), QFileInfo(job.file).fileName(), done.error()));
    JobResult result;
    // The number of inserted pages is not known here, so the file is read again. Should that fail,
    // the count is 0 and the job still succeeds, because the insertion itself is done.
    const Result<int> after = pageCount(job.file);
    result.count(QStringLiteral("pages"), after ? after.value() : 0);
    result.wrote(job.file);
    return result;
}

JobResult run_images(const ImagesJob& job)
{
    if (job.images.isEmpty())
        return refusal(QStringLiteral("文件清单为空！"));
    if (std::any_of(job.images.cbegin(), job.images.cend(), is_pdf_path))
        return refusal(QStringLiteral("请去除文件清单内的PDF文件！"));
    // An unreadable image refuses the whole list before any PDF is written. canRead does not
    // decode the whole picture, so the conversion below still needs a failure branch of its own.
    for (const QString& image : job.images) {
        QImageReader reader(image);
        if (!reader.canRead())
            return refusal(QFileInfo(image).fileName() + QStringLiteral(": 转换失败（") +
                           reader.errorString() + QStringLiteral("）"));
    }
    JobResult result;
    QString report;
    int failed = 0;
    for (const QString& image : job.images) {
        const QString pdf = pdf::imagePdfPath(image);
        const Result<qint64> written = pdf::convertImageToPdf(image, pdf);
        if (written.ok()) {
            report += conversionReportLine(pdf, written.value());
            result.wrote(pdf);
        } else {
            ++failed;
            report += QFileInfo(image).fileName() + QStringLiteral(": 转换失败（") + written.error() +
                      QStringLiteral("）\n");
        }
    }
    // Each image adds one line to the report, converted or not, so the height follows the length
    // of the list and not the number of successes.
    const Message m = standardMessage(500, conversionReportHeight(int(job.images.size())),
                                      QStringLiteral("转换结果"), report);
    result.count(QStringLiteral("converted"), job.images.size() - failed);
    result.count(QStringLiteral("failed"), failed);
    // One failure is enough to refuse the whole job, yet the PDFs that were written stay recorded
    // in the result.
    if (failed > 0)
        result.refuse(m);
    else
        result.tell(m);
    return result;
}

QString ofd_pdf_path(const QString& ofd)
{
    // Expects a path ending in a four-character extension such as ".ofd". With "bill.pdf" and
    // "bill_1.pdf" present, "bill.ofd" gives "bill_2.pdf".
    const QString base = ofd.left(ofd.size() - 4);
    QString pdf = base + QStringLiteral(".pdf");
    for (int n = 1; QFileInfo::exists(pdf); ++n)
        pdf = base + QStringLiteral("_%1.pdf").arg(n);
    return pdf;
}

JobResult run_ofd_to_pdf(const OfdJob& job)
{
    QStringList ofds;
    // Other files in the list are passed over without a message; the order of the OFDs is kept.
    std::copy_if(job.files.cbegin(), job.files.cend(), std::back_inserter(ofds), ofd::isOfdPath);
    if (ofds.isEmpty())
        return refusal(QStringLiteral("文件清单内没有OFD文件！"));
    JobResult result;
    QString report;
    int failed = 0;
    for (const QString& file : ofds) {
        // The name is chosen just before each file is written and not for all at once, so an OFD
        // listed twice finds its first PDF in place and takes the next number.
        const QString pdf = ofd_pdf_path(file);
        const Status written = ofd::writePdf(file, pdf);
        if (written) {
            report += QFileInfo(file).fileName() + QStringLiteral(" → ") + QDir::toNativeSeparators(pdf) +
                      QLatin1Char('\n');
            result.wrote(pdf);
        } else {
            ++failed;
            report += QFileInfo(file).fileName() + QStringLiteral(": 转换失败（") + written.error() +
                      QStringLiteral("）\n");
        }
    }
    const Message m =
        standardMessage(500, conversionReportHeight(int(ofds.size())), QStringLiteral("转换结果"), report);
    result.count(QStringLiteral("converted"), ofds.size() - failed);
    result.count(QStringLiteral("failed"), failed);
    if (failed > 0)
        result.refuse(m);
    else
        result.tell(m);
    return result;
}

JobResult run_watermark(const WatermarkJob& job)
{
    if (!is_pdf_path(job.input))
        return refusal(QStringLiteral("非 PDF 文件不可添加水印！"));
    if (job.settings.text.trimmed().isEmpty())
        return refusal(QStringLiteral("请输入水印内容！"));
    // The chosen path is kept in a variable because the message and the record of written files
    // need it as well.
    const QString output = job.output.isEmpty() ? watermarkedOutputPath(job.input) : job.output;
    const Status done = addWatermark(job.input, job.settings, output, job.tempFolder);
    if (!done)
        return refusal(
            QStringLiteral("无法给【%1】添加水印：\n%2").arg(QFileInfo(job.input).fileName(), done.error()));
    JobResult result;
    result.tell(standardMessage(500, 200, QStringLiteral("消息框"),
                                QStringLiteral("成功添加水印到: ") + QDir::toNativeSeparators(output)));
    result.wrote(output);
    return result;
}

}  // namespace landuo::pdfedit
