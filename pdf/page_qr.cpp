#include "pdf/page_qr.h"

#include "pdf/mupdf_context.h"

#include <ZXing/ReadBarcode.h>

extern "C" {
#include <mupdf/fitz.h>
}

namespace landuo::pdf {

namespace {

// Beyond this the rendering would not fit in memory anyway.
constexpr double kMaxPixels = 100.0 * 1000 * 1000;

// Renders `area` (page points) of the loaded page in grey at kQrDpi into
// `handles.pixmap` and copies it into an image. Runs inside runOnDocument.
QImage renderGreyArea(fz_context* ctx, detail::Handles& handles, fz_rect area)
{
    fz_drop_device(ctx, handles.device);
    handles.device = nullptr;
    fz_drop_pixmap(ctx, handles.pixmap);
    handles.pixmap = nullptr;

    const fz_matrix ctm = fz_scale(kQrDpi / 72.0, kQrDpi / 72.0);
    const fz_irect box = fz_round_rect(fz_transform_rect(area, ctm));
    if (double(box.x1 - box.x0) * double(box.y1 - box.y0) > kMaxPixels)
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", "页面太大，无法显示");
    handles.pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_gray(ctx), box, nullptr, 0);
    fz_clear_pixmap_with_value(ctx, handles.pixmap, 0xff);
    handles.device = fz_new_draw_device(ctx, fz_identity, handles.pixmap);
    fz_run_page(ctx, handles.page, handles.device, ctm, nullptr);
    fz_close_device(ctx, handles.device);
    fz_pixmap* pix = handles.pixmap;
    return QImage(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix),
                  fz_pixmap_stride(ctx, pix), QImage::Format_Grayscale8)
        .copy();
}

}  // namespace

QString decodeQrCode(const QImage& image)
{
    if (image.isNull())
        return QString();
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return QString();
    return QString::fromStdString(result.text());
}

Result<QString> readPageQrCode(const QString& path, int pageIndex)
{
    using R = Result<QString>;
    if (QString why = detail::precheckFile(path); !why.isEmpty())
        return R::failure(why);
    fz_context* ctx = detail::threadContext();
    if (!ctx)
        return R::failure(detail::cannotRead(path, QStringLiteral("内存不足")));

    QString text;
    detail::Handles handles;
    const QString error = detail::runOnDocument(ctx, path, false, handles, [&] {
        if (pageIndex < 0 || pageIndex >= handles.pageCount)
            return;
        handles.page = fz_load_page(ctx, handles.doc, pageIndex);
        const fz_rect page = fz_bound_page(ctx, handles.page);
        // Every decoding below returns before MuPDF is called again, so no
        // MuPDF error can jump past the objects it makes.
        const fz_rect quarter {page.x0, page.y0, (page.x0 + page.x1) / 2, (page.y0 + page.y1) / 2};
        text = decodeQrCode(renderGreyArea(ctx, handles, quarter));
        if (text.isEmpty())
            text = decodeQrCode(renderGreyArea(ctx, handles, page));
    });
    if (!error.isEmpty())
        return R::failure(error);
    if (handles.pageCount <= 0)
        return R::failure(detail::cannotRead(path, QStringLiteral("文件没有页面")));
    if (pageIndex < 0 || pageIndex >= handles.pageCount)
        return R::failure(detail::cannotRead(
            path, QStringLiteral("没有第 %1 页（共 %2 页）").arg(pageIndex + 1).arg(handles.pageCount)));
    return R::success(std::move(text));
}

}  // namespace landuo::pdf
