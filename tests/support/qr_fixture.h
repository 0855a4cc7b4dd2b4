#pragma once
// QR codes for test pages, and the treatment that makes a rendered page look
// scanned or photographed.

#include <QImage>
#include <QString>

namespace landuo::test {

// The QR code of `text` as a black-on-white image, `modulePixels` pixels per
// module, with a quiet zone of four modules.
QImage qrCodeImage(const QString& text, int modulePixels = 4);

// `page` turned by `degrees` about its centre (white where the turn uncovers
// the background), then with every pixel's grey shifted by up to ±`noise`
// (uniform, from a fixed seed, so the image is the same every run).
QImage scannedLook(const QImage& page, double degrees, int noise, unsigned seed = 28);

}  // namespace landuo::test
