#include "platform/PagePicture.h"

#include "app/mFiMod.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

QImage in32Bits(const QImage& image) {
    if (image.isNull()) return image;
    const QImage::Format target =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage converted = image.format() == target ? image : image.convertToFormat(target);
    // Positions are page pixels: a reader's "@2x" guess from the file name
    // must not make every drawing on the page twice as far.
    converted.setDevicePixelRatio(1.0);
    return converted;
}

namespace {
QImage readWith(const QString& path, const QByteArray& format) {
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage readPdfFirstPage(const QString& path) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) return {};
    const QSize size = document.pagePointSize(0).toSize();
    if (size.isEmpty()) return {};
    QImage page = document.render(0, size);
    if (page.isNull()) return {};
    // A page has no transparency of its own: lay it on white.
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, page);
    return flat;
}
} // namespace

void preparePictureReaders() {
    // In megabytes; large enough for a 16-bit 10000 x 14000 scan.
    if (QImageReader::allocationLimit() < 2048) QImageReader::setAllocationLimit(2048);
}

OpenedPicture OpenPagePicture(const QString& path) {
    preparePictureReaders();
    const QString ext = mFiMod::GetExtension(QFileInfo(path).fileName()).toLower();
    OpenedPicture result;
    QImage image;
    if (ext == u"jpg" || ext == u"jpeg") {
        image = readWith(path, "jpeg");
    } else if (ext == u"png") {
        image = readWith(path, "png");
        if (image.isNull()) {
            result.outcome = OpenedPicture::Outcome::NoResult;
            return result;
        }
    } else if (ext == u"pdf") {
        image = readPdfFirstPage(path);
    } else {
        image = readWith(path, QByteArray());
    }
    if (image.isNull()) return result;
    result.outcome = OpenedPicture::Outcome::Opened;
    result.image = in32Bits(image);
    return result;
}
