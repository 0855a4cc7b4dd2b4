#include "pdf/mupdf_context.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

extern "C" {
#include <mupdf/pdf.h>
}

namespace landuo::pdf::detail {

namespace {

const char kNeedsPassword[] = "文件已加密，需要密码才能打开";

void quiet(void*, const char*) { }

// A context of this thread's own: made at the first call on the thread and
// dropped when the thread ends. Contexts made apart share nothing, so they
// need no locks (MuPDF would take one for every object it keeps or drops).
struct ThreadContext {
    fz_context* ctx = nullptr;

    ThreadContext()
    {
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (!ctx)
            return;
        fz_set_warning_callback(ctx, quiet, nullptr);
        fz_set_error_callback(ctx, quiet, nullptr);
        fz_try(ctx) fz_register_document_handlers(ctx);
        fz_catch(ctx)
        {
            fz_drop_context(ctx);
            ctx = nullptr;
        }
    }
    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
};

}  // namespace

fz_context* threadContext()
{
    thread_local ThreadContext context;
    return context.ctx;
}

QString caughtMessage(fz_context* ctx)
{
    const QString message = QString::fromUtf8(fz_caught_message(ctx));
    // This layer's own messages are Chinese; MuPDF's are English.
    const bool own = std::any_of(message.begin(), message.end(), [](QChar c) { return c.unicode() > 0x7F; });
    if (own)
        return message;
    return QStringLiteral("文件已损坏或不是可读的文档（%1）")
        .arg(message.isEmpty() ? QStringLiteral("unknown error") : message);
}

QString cannotRead(const QString& path, const QString& why)
{
    return QStringLiteral("无法读取 PDF 文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
}

QString precheckFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return cannotRead(path, QStringLiteral("文件不存在"));
    if (!info.isFile())
        return cannotRead(path, QStringLiteral("不是文件"));
    if (info.size() == 0)
        return cannotRead(path, QStringLiteral("文件为空"));
    return {};
}

fz_document* openDocument(fz_context* ctx, const QString& path, bool pdfOnly)
{
    // MuPDF takes UTF-8 file names on every system (on Windows it converts them
    // to wide characters itself).
    const QByteArray name = path.toUtf8();
    fz_document* doc =
        pdfOnly ? &pdf_open_document(ctx, name.constData())->super : fz_open_document(ctx, name.constData());
    if (fz_needs_password(ctx, doc)) {
        fz_drop_document(ctx, doc);
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", kNeedsPassword);
    }
    return doc;
}

void runLoadedPage(fz_context* ctx, Handles& handles, fz_device* device, fz_matrix ctm, fz_rect area)
{
    if (handles.list)
        fz_run_display_list(ctx, handles.list, device, ctm, fz_transform_rect(area, ctm), nullptr);
    else
        fz_run_page(ctx, handles.page, device, ctm, nullptr);
}

}  // namespace landuo::pdf::detail
