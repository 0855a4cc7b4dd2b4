#include "pdf/pdf_render.h"

#include "pdf/mupdf_context.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace landuo::pdf {

namespace {

// Beyond this the page image would not fit in memory anyway.
constexpr double kMaxPixels = 400.0 * 1000 * 1000;

}  // namespace

Result<QImage> renderPage(const QString& path, int pageIndex, double dpi)
{
    using R = Result<QImage>;
    if (QString why = detail::precheckFile(path); !why.isEmpty())
        return R::failure(why);
    if (!(dpi > 0 && dpi <= 2400))
        return R::failure(detail::cannotRead(path, QStringLiteral("分辨率无效：%1").arg(dpi)));
    detail::MuContext context;
    fz_context* ctx = context.get();
    if (!ctx)
        return R::failure(detail::cannotRead(path, QStringLiteral("内存不足")));

    QString error;
    QImage image;
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    int count = 0;
    fz_var(doc);
    fz_var(page);
    fz_var(pix);
    fz_var(count);
    fz_try(ctx)
    {
        doc = detail::openDocument(ctx, path, false);
        count = fz_count_pages(ctx, doc);
        if (pageIndex >= 0 && pageIndex < count) {
            page = fz_load_page(ctx, doc, pageIndex);
            const fz_matrix ctm = fz_scale(dpi / 72.0, dpi / 72.0);
            const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, page), ctm);
            if ((bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0) > kMaxPixels)
                fz_throw(ctx, FZ_ERROR_GENERIC, "%s", "页面太大，无法显示");
            pix = fz_new_pixmap_from_page(ctx, page, ctm, fz_device_rgb(ctx), 0);
            const int w = fz_pixmap_width(ctx, pix);
            const int h = fz_pixmap_height(ctx, pix);
            const int stride = fz_pixmap_stride(ctx, pix);
            // Copies the pixels: the QImage outlives the pixmap.
            image = QImage(fz_pixmap_samples(ctx, pix), w, h, stride, QImage::Format_RGB888)
                        .convertToFormat(QImage::Format_RGB32);
        }
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        error = detail::caughtMessage(ctx);
    }
    if (!error.isEmpty())
        return R::failure(detail::cannotRead(path, error));
    if (count <= 0)
        return R::failure(detail::cannotRead(path, QStringLiteral("文件没有页面")));
    if (pageIndex < 0 || pageIndex >= count)
        return R::failure(detail::cannotRead(path, QStringLiteral("没有第 %1 页（共 %2 页）").arg(pageIndex + 1).arg(count)));
    if (image.isNull())
        return R::failure(detail::cannotRead(path, QStringLiteral("内存不足")));
    return R::success(std::move(image));
}

}  // namespace landuo::pdf
