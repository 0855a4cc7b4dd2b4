/*
 * Runs one hand-entered booking as a chain of gates: the record's own validity, then the workbook
 * path, then a search for the same invoice, and only then the write. The first gate that fails
 * ends the job with its message, so no later step runs.
 */
#include "manual_entry/manual_job.h"

namespace landuo::manual_entry {

JobResult run_manual_job(const ManualJob& job)
{
    const ManualRecord record = collect_all_input(job.input);
    if (!record.valid)
        return JobResult::refused(standardMessage(500, 300, QStringLiteral("Warning"), record.problem));
    if (job.workbook.isEmpty())
        return JobResult::refused(
            standardMessage(500, 200, QStringLiteral("Warning"), QString::fromUtf8(kNoSummaryFile)));
    if (!job.bookAgain)
        if (const auto existing = already_booked(record.fields(), job.workbook))
            return JobResult::refused(standardMessage(500, 200, QStringLiteral("Warning"), *existing));
    JobResult result;
    JobReporter reporter(result);
    const Booking booking =
        book_record(record.fields(), job.workbook, sheets_for_kind(job.input.kind), reporter);
    // A booking that was not saved returns before the count and the written file are noted.
    if (booking.outcome != Booking::Outcome::Saved) {
        result.refuse(booking.message);
        return result;
    }
    result.tell(booking.message);
    result.count(QStringLiteral("booked"), 1);
    result.wrote(job.workbook);
    return result;
}

}  // namespace landuo::manual_entry
