#include "pdf/image_pdf.h"

#include "core/atomic_file.h"

#include <Magick++.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace landuo::pdf {

namespace {

// Once per program. GraphicsMagick would otherwise install its own handlers
// for the program's signals.
void initMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
    });
}

QString magickError(const std::exception& e) { return QString::fromLocal8Bit(e.what()).trimmed(); }

// GraphicsMagick names the document after its scratch file and stamps it with
// the system's time: the same image would give other bytes on every run. The
// document is named after the image instead, carries no time stamps and gets
// the ID qpdf derives from its content.
QByteArray withStableInfo(const Magick::Blob& blob, const QString& title)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("image", static_cast<const char*>(blob.data()), blob.length());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        pdf.getTrailer().replaceKey("/Info", info);
    }
    info.removeKey("/CreationDate");
    info.removeKey("/ModDate");
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<int>(buffer->getSize()));
}

}  // namespace

QSize fitWithin(QSize image, QSize box)
{
    if (image.width() <= box.width() && image.height() <= box.height())
        return image;
    // The tighter side sets the scale; it lands on the box exactly, the other
    // side is rounded to the nearest pixel (half away from zero).
    const double w = image.width(), h = image.height();
    if (w * box.height() >= h * box.width()) {
        const long height = std::lround(h * box.width() / w);
        return QSize(box.width(), int(std::max(1L, height)));
    }
    const long width = std::lround(w * box.height() / h);
    return QSize(int(std::max(1L, width)), box.height());
}

QString imagePdfPath(const QString& imagePath)
{
    const QFileInfo info(imagePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

Result<qint64> convertImageToPdf(const QString& imagePath, const QString& pdfPath)
{
    initMagick();
    const QString name = QFileInfo(imagePath).fileName();

    // Read through Qt so that paths in any script work on every system.
    QFile in(imagePath);
    if (!in.open(QIODevice::ReadOnly))
        return Result<qint64>::failure(
            QStringLiteral("无法打开图像文件【%1】：%2").arg(name, in.errorString()));
    const QByteArray bytes = in.readAll();
    in.close();

    QByteArray pdf;
    try {
        Magick::Blob blob;
        Magick::Image image;
        image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));

        const QSize from(int(image.columns()), int(image.rows()));
        const QSize to = fitWithin(from);
        if (to != from) {
            image.filterType(Magick::LanczosFilter);
            Magick::Geometry geometry(unsigned(to.width()), unsigned(to.height()));
            geometry.aspect(true);  // exactly this size: the aspect is already kept by fitWithin
            image.resize(geometry);
        }

        image.colorSpace(Magick::RGBColorspace);
        image.matte(false);  // transparency is dropped
        image.type(Magick::TrueColorType);
        image.compressType(Magick::JPEGCompression);
        image.quality(kJpegQuality);
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.density(Magick::Geometry(kImageDpi, kImageDpi));
        image.magick("PDF");
        image.write(&blob);
        pdf = withStableInfo(blob, QFileInfo(imagePath).completeBaseName());
    } catch (const Magick::Exception& e) {
        return Result<qint64>::failure(
            QStringLiteral("无法转换图像文件【%1】：%2").arg(name, magickError(e)));
    } catch (const std::exception& e) {
        return Result<qint64>::failure(
            QStringLiteral("无法转换图像文件【%1】：%2").arg(name, magickError(e)));
    }

    landuo::SaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != qint64(pdf.size()) || !out.flush() ||
        !out.commit()) {  // commit() in Qt 5 misses a failed flush
        return Result<qint64>::failure(
            QStringLiteral("无法写入文件【%1】：%2").arg(QFileInfo(pdfPath).fileName(), out.errorString()));
    }
    return Result<qint64>::success(QFileInfo(pdfPath).size());
}

}  // namespace landuo::pdf
