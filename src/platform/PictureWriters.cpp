#include "platform/PictureWriters.h"

#include "platform/PagePicture.h"
#include "platform/WholeFile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {
bool writeWith(const QImage& picture, const QString& path, const QByteArray& format,
               int quality = -1) {
    if (picture.isNull()) return false;
    // Qt's BMP writer copies a picture with premultiplied transparency to
    // straight alpha itself, and when that copy cannot have its memory it
    // writes the header alone and says it wrote the file: the copy is made
    // here, where its failure is seen.
    const QImage written =
        format == "bmp" && picture.format() == QImage::Format_ARGB32_Premultiplied
            ? convertedPicture(picture, QImage::Format_ARGB32)
            : picture;
    if (written.isNull()) return false;
    return writeFileWhole(path, [&](QIODevice& file) {
        QImageWriter writer(&file, format);
        writer.setQuality(quality);
        return writer.write(written);
    });
}
} // namespace

bool SavePictureAsJpeg(const QImage& picture, const QString& path, int quality) {
    return writeWith(picture, path, "jpeg", quality);
}

bool SavePictureAsPng(const QImage& picture, const QString& path) {
    return writeWith(picture, path, "png");
}

bool SavePictureAsTiff(const QImage& picture, const QString& path) {
    return writeWith(picture, path, "tiff");
}

bool SavePictureAsBlackAndWhiteTiff(const QImage& picture, const QString& path) {
    if (picture.isNull()) return false;
    // Threshold, not dither: text on a page stays crisp.
    const QImage mono =
        picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
    return writeWith(mono, path, "tiff");
}

bool SavePictureAsPdf(const QImage& picture, const QString& path) {
    if (picture.isNull()) return false;
    return writeFileWhole(path, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(picture.size()), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(picture.size())), picture);
        return painter.end();
    });
}

bool SavePictureByExtension(const QImage& picture, const QString& path) {
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // Qt writes no PDF as a picture format: a page that is a PDF stays one.
    if (suffix == "pdf") return SavePictureAsPdf(picture, path);
    const QByteArray format =
        QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png");
    return writeWith(picture, path, format);
}

qint64 writingBytes(const QSize& size, bool transparent, const QString& path) {
    constexpr qint64 stripsAndRows = qint64(32) << 20;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool copies = suffix == u"pdf" || (transparent && suffix == u"bmp");
    return stripsAndRows + (copies ? qint64(size.width()) * size.height() * 4 : 0);
}
