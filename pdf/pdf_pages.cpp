#include "pdf/pdf_pages.h"

namespace landuo::pdf {

namespace {
Status notYet() { return Status::failure(QStringLiteral("not implemented yet")); }
}

Status writePages(const std::vector<PageRef>&, const QString&) { return notYet(); }
Status concatenate(const QStringList&, const QString&) { return notYet(); }
Status appendPages(const QString&, const QStringList&) { return notYet(); }
Status deletePage(const QString&, int) { return notYet(); }
Status insertPdfBefore(const QString&, int, const QString&) { return notYet(); }
Status overlayOnEveryPage(const QString&, const QString&, const QString&) { return notYet(); }

}  // namespace landuo::pdf
