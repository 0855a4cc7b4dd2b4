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
// `handles.pixmap` and copies it into an image; with `pathsOnly` only its
// vector shapes (no text, no images: a code drawn as shapes is all that is
// looked for). Runs inside runOnDocument.
QImage renderGreyArea(fz_context* ctx, detail::Handles& handles, fz_rect area, bool pathsOnly)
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
    if (pathsOnly) {
        // A device leaves out what it has no callback for; clips stay, so
        // every clip pushed is popped.
        handles.device->fill_text = nullptr;
        handles.device->stroke_text = nullptr;
        handles.device->ignore_text = nullptr;
        handles.device->fill_image = nullptr;
        handles.device->fill_image_mask = nullptr;
    }
    detail::runLoadedPage(ctx, handles, handles.device, ctm, area);
    fz_close_device(ctx, handles.device);
    fz_pixmap* pix = handles.pixmap;
    return QImage(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix),
                  fz_pixmap_stride(ctx, pix), QImage::Format_Grayscale8)
        .copy();
}

// A filled shape no side of which is longer than this (points) can be a
// dark module of a code, or a short run of them...
constexpr float kPieceSide = 10;
// ...and a code drawn as shapes has at least this many of them, as shapes of
// their own or as the rectangles of one shape.
constexpr int kMinCodePieces = 50;

// A device that only looks at images and shapes: it keeps the largest
// square image (or image mask) whose middle lies in `corner`, the way the QR
// code of most e-invoices is placed, and counts the filled shapes in the
// corner that can be pieces of a code drawn as shapes (table cells, rules
// and bands are none). Everything else on the page costs nothing.
struct ImageFinder {
    fz_device super;
    fz_rect corner;
    fz_image* found;
    float side;
    int pieces;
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

// Counts the subpaths of a path.
void countMove(fz_context*, void* count, float, float) { ++*static_cast<int*>(count); }
void countRect(fz_context*, void* count, float, float, float, float) { ++*static_cast<int*>(count); }
void skipLine(fz_context*, void*, float, float) { }
void skipCurve(fz_context*, void*, float, float, float, float, float, float) { }
void skipClose(fz_context*, void*) { }

void findShape(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*,
               const float*, float, fz_color_params)
{
    auto* finder = reinterpret_cast<ImageFinder*>(dev);
    const fz_rect box = fz_bound_path(ctx, path, nullptr, ctm);
    if (finder->pieces >= kMinCodePieces || fz_is_empty_rect(fz_intersect_rect(box, finder->corner)))
        return;
    const float w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (w <= kPieceSide && h <= kPieceSide) {
        ++finder->pieces;
        return;
    }
    // One shape holding the whole code: square, of a code's size, made of
    // many rectangles.
    if (w < kMinCodeSide || h < kMinCodeSide || std::abs(w - h) > 0.1f * std::max(w, h))
        return;
    static const fz_path_walker counter {countMove, skipLine, skipCurve, skipClose,
                                         nullptr,   nullptr,  nullptr,   countRect};
    int subpaths = 0;
    fz_walk_path(ctx, path, &counter, &subpaths);
    if (subpaths >= kMinCodePieces)
        finder->pieces = subpaths;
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
    // Drawn about kCodePixels wide: MuPDF decodes a large image at a
    // fraction of its size where its format allows.
    fz_matrix ctm = fz_scale(kCodePixels, kCodePixels);
    *keep = fz_get_pixmap_from_image(ctx, image, nullptr, &ctm, nullptr, nullptr);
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
    // Enlarged by whole pixels when small; a large one is sampled down to
    // about kCodePixels (a module keeps three pixels and more).
    const int side = std::max(w, h);
    const int scale = std::max(1, kCodePixels / side);
    const double step = std::max(1.0, double(side) / kCodePixels);
    const int cw = std::max(1, int(w / step)), ch = std::max(1, int(h / step));
    const int quiet = std::max(cw, ch) / 8 + 1;
    QImage out((cw + 2 * quiet) * scale, (ch + 2 * quiet) * scale, QImage::Format_Grayscale8);
    out.fill(255);
    for (int y = 0; y < ch; ++y) {
        const unsigned char* row = samples + std::ptrdiff_t(y * step) * stride;
        for (int x = 0; x < cw; ++x) {
            // A mask paints where its value is high; a picture is dark where its grey is low.
            const unsigned char v = row[std::ptrdiff_t(x * step) * n];
            const uchar grey = mask ? uchar(255 - v) : v;
            for (int dy = 0; dy < scale; ++dy)
                std::fill_n(out.scanLine((y + quiet) * scale + dy) + (x + quiet) * scale, scale, grey);
        }
    }
    return out;
}

// The picture of the square image in the corner; a null image when there is
// none. `*shapes` tells whether the corner holds what can be a code drawn as
// shapes.
QImage cornerImage(fz_context* ctx, detail::Handles& handles, fz_rect corner, bool* shapes)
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
    finder->super.fill_path = findShape;
    finder->super.drop_device = dropFinder;
    detail::runLoadedPage(ctx, handles, handles.device, fz_identity, corner);
    fz_close_device(ctx, handles.device);
    *shapes = finder->pieces >= kMinCodePieces;
    if (!finder->found)
        return QImage();
    return codePicture(ctx, finder->found, &handles.pixmap);
}

// A code picture as codePicture makes it: upright, clean and alone, the
// fastest search reads it; the quick search of a page is the fallback.
QString decodeCodePicture(const QImage& picture)
{
    if (picture.isNull())
        return QString();
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setIsPure(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    const ZXing::ImageView view(picture.constBits(), picture.width(), picture.height(),
                                ZXing::ImageFormat::Lum, int(picture.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : decodeQrCode(picture, false);
}

}  // namespace

QString detail::cornerQrCode(fz_context* ctx, detail::Handles& handles)
{
    const fz_rect page = fz_bound_page(ctx, handles.page);
    const fz_rect corner {page.x0, page.y0, float(page.x0 + (page.x1 - page.x0) * kCornerWidth),
                          float(page.y0 + (page.y1 - page.y0) * kCornerHeight)};
    // The decoding returns before MuPDF is called again, so no MuPDF error
    // can jump past the objects it makes. The code's own image first (no
    // rendering); the corner's shapes rendered only when that gives nothing
    // and they can be a code.
    bool shapes = false;
    QString text = decodeCodePicture(cornerImage(ctx, handles, corner, &shapes));
    if (text.isEmpty() && shapes)
        text = decodeQrCode(renderGreyArea(ctx, handles, corner, true), false);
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
    QString text = decodeCodePicture(picture);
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
            text = decodeQrCode(renderGreyArea(ctx, handles, fz_bound_page(ctx, handles.page), false), true);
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
