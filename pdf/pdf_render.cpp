/*
 * Draws a single page as a pixel image, and tells image files apart by name alone. renderPage
 * checks the file and the resolution, then does its MuPDF work in a callback passed to
 * runOnDocument; the two share the page, pixmap and page count through one Handles object. An
 * error text from that call is reported first, and only then are the page count and the image
 * judged.
 */
#include "pdf/pdf_render.h"

#include "pdf/mupdf_context.h"

#include <QFileInfo>

extern "C" {
#include <mupdf/fitz.h>
}

namespace landuo::pdf {

namespace {

// Beyond this the page image would not fit in memory anyway.
constexpr double kMaxPixels = 400.0 * 1000 * 1000;

}  // namespace

bool isImageFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("png");
}

Result<QImage> renderPage(const QString& path, int pageIndex, double dpi)
{
    using R = Result<QImage>;
    if (QString why = detail::precheckFile(path); !why.isEmpty())
        return R::failure(why);
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(dpi > 0 && dpi <= 2400))
        return R::failure(detail::cannotRead(path, QStringLiteral("分辨率无效：%1").arg(dpi)));
    fz_context* ctx = detail::threadContext();
    if (!ctx)
        return R::failure(detail::cannotRead(path, QStringLiteral("内存不足")));

    QImage image;
    detail::Handles handles;
    const QString error = detail::runOnDocument(ctx, path, false, handles, [&] {
        // No error is raised here: the page count stays in handles, and the check after the call
        // words the failure.
        if (pageIndex < 0 || pageIndex >= handles.pageCount)
            return;
        handles.page = fz_load_page(ctx, handles.doc, pageIndex);
        const fz_matrix ctm = fz_scale(dpi / 72.0, dpi / 72.0);
        const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, handles.page), ctm);
        // Tested before the pixmap is allocated. A 600 x 396 pt page at 144 dpi gives 1200 x 792,
        // about 0.95 million pixels.
        if ((bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0) > kMaxPixels)
            fz_throw(ctx, FZ_ERROR_GENERIC, "%s", "页面太大，无法显示");
        // The final 0 asks for no alpha, so a pixel takes three bytes, as Format_RGB888 expects.
        handles.pixmap = fz_new_pixmap_from_page(ctx, handles.page, ctm, fz_device_rgb(ctx), 0);
        fz_pixmap* pix = handles.pixmap;
        // Copies the pixels: the image outlives the pixmap.
        image = QImage(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix),
                       fz_pixmap_stride(ctx, pix), QImage::Format_RGB888)
                    .convertToFormat(QImage::Format_RGB32);
    });
    if (!error.isEmpty())
        return R::failure(error);
    const int count = handles.pageCount;
    if (count <= 0)
        return R::failure(detail::cannotRead(path, QStringLiteral("文件没有页面")));
    if (pageIndex < 0 || pageIndex >= count)
        return R::failure(detail::cannotRead(
            path, QStringLiteral("没有第 %1 页（共 %2 页）").arg(pageIndex + 1).arg(count)));
    if (image.isNull())
        return R::failure(detail::cannotRead(path, QStringLiteral("内存不足")));
    return R::success(std::move(image));
}

}  // namespace landuo::pdf
