#pragma once
// One MuPDF context per call, cloned from a process-wide base context that
// carries locks: calls on different threads each work in their own context
// and share only MuPDF's lock-protected caches. Internal to the PDF layer.

#include <QString>

struct fz_context;
struct fz_document;

namespace landuo::pdf::detail {

class MuContext {
public:
    MuContext();
    ~MuContext();
    MuContext(const MuContext&) = delete;
    MuContext& operator=(const MuContext&) = delete;

    // Null when MuPDF could not make a context (out of memory).
    fz_context* get() const { return ctx_; }

private:
    fz_context* ctx_ = nullptr;
};

// The message of the error MuPDF has just caught, as text.
QString caughtMessage(fz_context* ctx);

// The failure text for a file that cannot be opened or read.
QString cannotRead(const QString& path, const QString& why);

// Checks what can be checked before MuPDF sees the file: that it exists, is a
// file and is not empty. Empty when all is well, otherwise the failure text.
QString precheckFile(const QString& path);

// Opens `path` in `ctx` (inside the caller's fz_try): as a PDF when `pdfOnly`,
// otherwise with any of MuPDF's document handlers (images included). Throws a
// MuPDF error when the document needs a password.
fz_document* openDocument(fz_context* ctx, const QString& path, bool pdfOnly);

}  // namespace landuo::pdf::detail
