#include "pdf/page_qr.h"

#include "pdf/mupdf_context.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>

extern "C" {
#include <mupdf/fitz.h>
}

namespace landuo::pdf {

namespace {

// Images smaller than this (points) are no QR code.
constexpr float kMinCodeSide = 20;
// Side (pixels) a code image is brought near: three pixels a module and more.
constexpr int kCodePixels = 160;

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

// A device that only looks at images: it keeps the largest square image (or
// image mask) whose middle lies in `corner`, the way the QR code of most
// e-invoices is placed. Everything else on the page costs nothing.
struct ImageFinder {
    fz_device super;
    fz_rect corner;
    fz_image* found;
    float side;
};

void consider(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm)
{
    auto* finder = reinterpret_cast<ImageFinder*>(dev);
    const fz_rect box = fz_transform_rect(fz_unit_rect, ctm);
    const float w = box.x1 - box.x0, h = box.y1 - box.y0;
    const fz_point middle {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    if (w < kMinCodeSide || h < kMinCodeSide || std::abs(w - h) > 0.1f * std::max(w, h) ||
        !fz_is_point_inside_rect(middle, finder->corner) || w <= finder->side)
        return;
    fz_drop_image(ctx, finder->found);
    finder->found = fz_keep_image(ctx, image);
    finder->side = w;
}

void findImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float, fz_color_params)
{
    consider(ctx, dev, image, ctm);
}

void findImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace*,
                   const float*, float, fz_color_params)
{
    consider(ctx, dev, image, ctm);
}

void dropFinder(fz_context* ctx, fz_device* dev)
{
    auto* finder = reinterpret_cast<ImageFinder*>(dev);
    fz_drop_image(ctx, finder->found);
    finder->found = nullptr;
}

// The grey picture of a code image (black modules on white, with a quiet
// zone; a small image enlarged by whole pixels to about kCodePixels, a large
// one thinned). Its pixmap is kept in `*keep` for the caller to drop. Runs
// inside MuPDF's error handling.
QImage codePicture(fz_context* ctx, fz_image* image, fz_pixmap** keep)
{
    const bool mask = image->imagemask;
    *keep = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    if (!mask && fz_pixmap_colorspace(ctx, *keep) != fz_device_gray(ctx)) {
        fz_pixmap* grey =
            fz_convert_pixmap(ctx, *keep, fz_device_gray(ctx), nullptr, nullptr, fz_default_color_params, 0);
        fz_drop_pixmap(ctx, *keep);
        *keep = grey;
    }
    fz_pixmap* pix = *keep;
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix),
              n = fz_pixmap_components(ctx, pix);
    const unsigned char* samples = fz_pixmap_samples(ctx, pix);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pix);
    // Enlarged by whole pixels when small, thinned to every step-th pixel when large.
    const int side = std::max(w, h);
    const int scale = std::max(1, kCodePixels / side);
    const int step = std::max(1, side / kCodePixels);
    const int cw = w / step, ch = h / step;
    const int quiet = std::max(cw, ch) / 8 + 1;
    QImage out((cw + 2 * quiet) * scale, (ch + 2 * quiet) * scale, QImage::Format_Grayscale8);
    out.fill(255);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            // A mask paints where its value is high; a picture is dark where its grey is low.
            const unsigned char v = samples[std::ptrdiff_t(y) * step * stride + std::ptrdiff_t(x) * step * n];
            const uchar grey = mask ? uchar(255 - v) : v;
            for (int dy = 0; dy < scale; ++dy)
                std::fill_n(out.scanLine((y + quiet) * scale + dy) + (x + quiet) * scale, scale, grey);
        }
    return out;
}

// The picture of the square image in the corner; a null image when there is none.
QImage cornerImage(fz_context* ctx, detail::Handles& handles, fz_rect corner)
{
    fz_drop_device(ctx, handles.device);
    handles.device = nullptr;
    fz_drop_pixmap(ctx, handles.pixmap);
    handles.pixmap = nullptr;

    auto* finder = reinterpret_cast<ImageFinder*>(fz_new_device_of_size(ctx, sizeof(ImageFinder)));
    handles.device = &finder->super;
    finder->corner = corner;
    finder->super.fill_image = findImage;
    finder->super.fill_image_mask = findImageMask;
    finder->super.drop_device = dropFinder;
    fz_run_page(ctx, handles.page, handles.device, fz_identity, nullptr);
    fz_close_device(ctx, handles.device);
    if (!finder->found)
        return QImage();
    return codePicture(ctx, finder->found, &handles.pixmap);
}

}  // namespace

QString detail::cornerQrCode(fz_context* ctx, detail::Handles& handles)
{
    const fz_rect page = fz_bound_page(ctx, handles.page);
    const fz_rect corner {page.x0, page.y0, float(page.x0 + (page.x1 - page.x0) * kCornerWidth),
                          float(page.y0 + (page.y1 - page.y0) * kCornerHeight)};
    // The decoding returns before MuPDF is called again, so no MuPDF error
    // can jump past the objects it makes. The code's own image first (no
    // rendering), the rendered corner only when that gives nothing.
    QString text = decodeQrCode(cornerImage(ctx, handles, corner), false);
    if (text.isEmpty())
        text = decodeQrCode(renderGreyArea(ctx, handles, corner), false);
    return text;
}

QString decodeQrCode(const QImage& image, bool thorough)
{
    if (image.isNull())
        return QString();
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(thorough);
    hints.setTryRotate(thorough);
    hints.setTryDownscale(thorough);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return QString();
    return QString::fromStdString(result.text());
}

QString decodeQrImageData(const QByteArray& bytes)
{
    fz_context* ctx = detail::threadContext();
    if (!ctx || bytes.isEmpty())
        return QString();
    fz_buffer* buffer = nullptr;
    fz_image* image = nullptr;
    fz_pixmap* pixmap = nullptr;
    QImage picture;
    fz_var(buffer);
    fz_var(image);
    fz_var(pixmap);
    fz_try(ctx)
    {
        buffer = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        image = fz_new_image_from_buffer(ctx, buffer);
        picture = codePicture(ctx, image, &pixmap);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) { return QString(); }
    // The code fills the image upright: the quick search reads it; a scan or
    // photo placed as the code's image gets the thorough one.
    QString text = decodeQrCode(picture, false);
    return text.isEmpty() ? decodeQrCode(picture, true) : text;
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
        text = detail::cornerQrCode(ctx, handles);
        if (text.isEmpty())
            text = decodeQrCode(renderGreyArea(ctx, handles, fz_bound_page(ctx, handles.page)), true);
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
