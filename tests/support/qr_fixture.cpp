/*
 * Draws a QR code module by module into an 8-bit grey image, and turns a page and adds seeded
 * noise to it. Both write straight to scan lines, one byte per pixel.
 */
#include "tests/support/qr_fixture.h"

#include <QPainter>
#include <QTransform>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <random>

namespace landuo::test {

QImage qrCodeImage(const QString& text, int modulePixels)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0);
    // Asked for 0 by 0, the writer returns one bit per module, so the scaling is left to the loops
    // below.
    const ZXing::BitMatrix bits = writer.encode(text.toStdString(), 0, 0);
    const int quiet = 4;
    // A code 21 modules wide at 4 pixels each gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (bits.width() + 2 * quiet) * modulePixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, y))
                for (int dy = 0; dy < modulePixels; ++dy)
                    std::fill_n(image.scanLine((y + quiet) * modulePixels + dy) + (x + quiet) * modulePixels,
                                modulePixels, uchar(0));
    return image;
}

QImage scannedLook(const QImage& page, double degrees, int noise, unsigned seed)
{
    QImage out(page.size(), QImage::Format_Grayscale8);
    out.fill(255);
    {
        // The inner scope ends the painter before scanLine() touches the image.
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(page.width() / 2.0, page.height() / 2.0);
        p.rotate(degrees);
        p.translate(-page.width() / 2.0, -page.height() / 2.0);
        p.drawImage(0, 0, page);
    }
    std::mt19937 random(seed);
    // `noise` must not be negative. The clamp below keeps 250 + 10 at 255; a bare cast would wrap
    // it to 4.
    std::uniform_int_distribution<int> shift(-noise, noise);
    for (int y = 0; y < out.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            line[x] = uchar(std::clamp(int(line[x]) + shift(random), 0, 255));
    }
    return out;
}

}  // namespace landuo::test
