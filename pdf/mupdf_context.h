#pragma once
// MuPDF plumbing of the PDF layer: one context per thread, the error boundary,
// opening documents. Internal to the PDF layer.

#include <QString>

#include <exception>

extern "C" {
#include <mupdf/fitz.h>
}

namespace landuo::pdf::detail {

// This thread's MuPDF context, made at the first call on the thread; null when
// MuPDF could not make one (out of memory). Calls on different threads never
// share a context, so the layer may be used from several threads at once.
fz_context* threadContext();

// What went wrong, from the error MuPDF has just caught.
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

// What a call keeps open; dropped by runOnDocument whatever happens.
struct Handles {
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    // The page recorded once, when it is read more than one way (text, code).
    fz_display_list* list = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    int pageCount = 0;
};

// Opens the document, counts its pages and runs `work` on it, all inside
// MuPDF's error handling. Returns the failure text, empty on success. `work`
// may throw MuPDF errors and keep what it loads in `handles`; it must not own
// C++ objects that need destructors, since MuPDF errors jump past them.
// `ctx` is the thread's context (threadContext()).
template <class Work>
QString runOnDocument(fz_context* ctx, const QString& path, bool pdfOnly, Handles& handles, Work&& work)
{
    QString error;
    fz_try(ctx)
    {
        handles.doc = openDocument(ctx, path, pdfOnly);
        handles.pageCount = fz_count_pages(ctx, handles.doc);
        // A C++ exception must not leave through MuPDF's error handling: the
        // context lives on and its error stack has to stay balanced.
        try {
            work();
        } catch (const std::exception& e) {
            error = cannotRead(path, QString::fromUtf8(e.what()));
        } catch (...) {
            error = cannotRead(path, QStringLiteral("unknown error"));
        }
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, handles.device);
        fz_drop_pixmap(ctx, handles.pixmap);
        fz_drop_display_list(ctx, handles.list);
        fz_drop_page(ctx, handles.page);
        fz_drop_document(ctx, handles.doc);
        // What MuPDF keeps of a document (fonts, decoded images) is never
        // used again once it is closed, and kept it slows every document
        // after it.
        fz_empty_store(ctx);
        handles.pixmap = nullptr;
        handles.device = nullptr;
        handles.page = nullptr;
        handles.list = nullptr;
        handles.doc = nullptr;
    }
    fz_catch(ctx) { error = cannotRead(path, caughtMessage(ctx)); }
    return error;
}

// Runs the loaded page (its display list when there is one, else the page
// itself) through `device` with `ctm`, only what lies in `area` (page
// points) where a list allows it.
void runLoadedPage(fz_context* ctx, Handles& handles, fz_device* device, fz_matrix ctm, fz_rect area);

// The text of the QR code in the upper-left corner of the loaded page
// (handles.page, and handles.list when recorded), searched the quick way;
// empty when there is none. Runs inside runOnDocument; keeps its rendering in
// `handles` (page_qr.cpp).
QString cornerQrCode(fz_context* ctx, Handles& handles);

}  // namespace landuo::pdf::detail
