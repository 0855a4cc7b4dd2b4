#pragma once
// The PDF editor's operations as jobs: merging, deleting and inserting pages,
// images to A4 PDF pages and the watermark. The editor window and the
// `landuo-cli pdf` sub-commands fill these inputs and show the result.

#include "core/job.h"
#include "pdf/pdf_pages.h"
#include "pdf_editor/watermark.h"

#include <QString>
#include <QStringList>

namespace landuo::pdfedit {

// The editor's test for a PDF: the name holds ".pdf" (any case).
bool is_pdf_path(const QString& path);

struct MergeJob {
    QStringList files;  // PDFs and OFDs in order; OFDs are drawn as PDF pages first
    QString output;
    pdf::MergeLayout layout = pdf::MergeLayout::AsTheyAre;
};
JobResult run_merge(const MergeJob& job);

struct DeletePageJob {
    QString file;
    int page = 0;  // from 0
};
// A document's last page is never deleted.
JobResult run_delete_page(const DeletePageJob& job);

struct InsertJob {
    QString file;
    int beforePage = 0;  // from 0
    QString inserted;    // the PDF whose pages go in
};
JobResult run_insert(const InsertJob& job);

struct ImagesJob {
    QStringList images;  // PNG or JPG; each becomes "<name>.pdf" beside it
};
// Every image is checked before any is converted.
JobResult run_images(const ImagesJob& job);

struct OfdJob {
    QStringList files;  // the OFDs among them become "<name>.pdf" beside them
};
// An existing PDF is never replaced: the new one takes "<name>_1.pdf", "_2" ...
QString ofd_pdf_path(const QString& ofd);
JobResult run_ofd_to_pdf(const OfdJob& job);

struct WatermarkJob {
    QString input;
    WatermarkSettings settings;
    QString output;      // empty: "<name>watermarked.pdf" beside the input
    QString tempFolder;  // where the temporary watermark page goes
};
// Needs a QGuiApplication (fonts).
JobResult run_watermark(const WatermarkJob& job);

}  // namespace landuo::pdfedit
