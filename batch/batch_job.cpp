/*
 * Runs one batch without a window and gathers the outcome in a JobResult. run_batch_job ties a
 * reporter and the hooks to that one result, lets BatchRun do the work, then reads the run's lists
 * for the counts and the files written. Progress lines reach the result and the front end as they
 * come, and the report takes the same path as a last line.
 */
#include "batch/batch_job.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::batch {

namespace {

// Progress lines into the result and on to the front end as they come.
class LineReporter final : public Reporter {
public:
    LineReporter(JobResult& result, const BatchJob& job) : result_(result), job_(job) { }
    void message(const Message& m) override { result_.tell(m); }
    void progress(const QString& line) override
    {
        result_.say(line);
        if (job_.onLine)
            job_.onLine(line);
    }

private:
    JobResult& result_;
    // Held by reference, so the job and the result must outlive the reporter.
    const BatchJob& job_;
};

// The report as one output line; a missing own company as the refusal.
class JobHooks final : public BatchHooks {
public:
    explicit JobHooks(Reporter& lines, JobResult& result) : lines_(lines), result_(result) { }
    void showReport(const QString& report) override { lines_.progress(report); }
    void ownCompanyMissing() override
    {
        Message m;
        m.title = QStringLiteral("提示");
        m.text = QStringLiteral("尚未设置本公司名称及税号，本次未录入任何发票。请先运行：\n"
                                "  landuo-cli company 公司名称 18位税号");
        // Refused here because the run ends this case with SaveResult::Nothing, which the Failure
        // test at the end of run_batch_job does not catch.
        result_.refuse(m);
    }

private:
    Reporter& lines_;
    JobResult& result_;
};

}  // namespace

JobResult run_batch_job(const BatchJob& job, Recogniser recogniser)
{
    const QFileInfo folder(job.folder);
    if (!folder.isDir()) {
        Message m;
        m.title = QStringLiteral("提示");
        m.text = QStringLiteral("文件夹不存在：") + job.folder;
        return JobResult::refused(m);
    }
    // The order of these four matters: the reporter, the hooks and the run refer to objects
    // declared before them and are destroyed first.
    JobResult result;
    LineReporter reporter(result, job);
    JobHooks hooks(reporter, result);
    BatchRun run(reporter, hooks, std::move(recogniser));
    const FolderListing listing = listFolder(folder.absoluteFilePath());
    run.read_text(listing, job.options);

    const RunLists& lists = run.lists();
    result.count(QStringLiteral("files"), listing.pdfs.size() + listing.otherForms.size());
    result.count(QStringLiteral("booked"), lists.booked);
    result.count(QStringLiteral("failed"), lists.failedinvoices.size());
    // Invoices already in the workbook plus repeats within this batch: 2 and 1 give 3.
    result.count(QStringLiteral("duplicates"), lists.repeatedinvoice + lists.curr_repetition);
    result.count(QStringLiteral("renamed"), lists.listofdone.size());
    // The run sets the file name before it writes, so the name alone does not show that a workbook
    // was saved.
    if (run.lastSaveResult() == SaveResult::Success)
        result.wrote(run.summaryfilename());
    if (lists.merged)
        result.wrote(QDir(listing.folder).filePath(lists.mergedFileName));
    if (run.lastSaveResult() == SaveResult::Failure)
        result.refuse();
    return result;
}

}  // namespace landuo::batch
