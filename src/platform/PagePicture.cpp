#include "platform/PagePicture.h"

#include "platform/FileNames.h"
#include "platform/PageMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <algorithm>
#include <climits>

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

bool IsAcceptedPageSize(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= LargestPageSide &&
           size.height() <= LargestPageSide &&
           qint64(size.width()) * size.height() <= LargestPagePixels;
}

namespace {
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

int littleEndian16(const QByteArray& bytes, qsizetype at) {
    return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
}

// Whether a PNG file's chunks all fit in the file and its header claims an
// accepted page, read from the chunk headers alone: a chunk claiming more
// bytes than the file holds makes the decoder reserve them before it finds
// out.
bool pngClaimsAreSound(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 total = file.size();
    const QByteArray head = file.read(8 + 8 + 13);
    if (head.size() < 29 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return false;
    const QSize claimed(int(std::min<quint32>(bigEndian32(head, 16), INT_MAX)),
                        int(std::min<quint32>(bigEndian32(head, 20), INT_MAX)));
    if (!IsAcceptedPageSize(claimed)) return false;
    qint64 at = 8;
    while (at + 12 <= total) {
        if (!file.seek(at)) return false;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8) return false;
        const qint64 length = bigEndian32(chunk, 0);
        if (length > total - at - 12) return false;
        if (chunk.mid(4, 4) == "IEND") return true;
        at += 12 + length;
    }
    // No end marker: the decoder says whether what is there is a picture.
    return true;
}

// Whether a GIF's logical screen and its first frame claim an accepted page;
// the decoder makes its picture from them before reading any pixel.
bool gifClaimsAreSound(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(qint64(1) << 20);
    if (bytes.size() < 13 || !bytes.startsWith("GIF")) return false;
    if (!IsAcceptedPageSize(QSize(littleEndian16(bytes, 6), littleEndian16(bytes, 8))))
        return false;
    qsizetype at = 13;
    if (quint8(bytes[10]) & 0x80) at += 3 << ((quint8(bytes[10]) & 7) + 1);
    const auto skipSubBlocks = [&] {
        while (at < bytes.size() && bytes[at] != 0)
            at += 1 + quint8(bytes[at]);
        ++at;
    };
    while (at < bytes.size()) {
        const quint8 kind = quint8(bytes[at]);
        if (kind == 0x21) {
            at += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            if (at + 9 > bytes.size()) return false;
            const int right = littleEndian16(bytes, at + 1) + littleEndian16(bytes, at + 5);
            const int bottom = littleEndian16(bytes, at + 3) + littleEndian16(bytes, at + 7);
            return IsAcceptedPageSize(QSize(std::max(right, 1), std::max(bottom, 1)));
        } else {
            return false;
        }
    }
    return false;
}

// What the file claims is checked before anything is decoded, so a few
// hundred damaged bytes never cost more than the largest page.
QImage readWith(const QString& path, const QByteArray& format) {
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    if (reader.format() == "gif" && !gifClaimsAreSound(path)) return {};
    const QSize claimed = reader.size();
    if (claimed.isValid() && !IsAcceptedPageSize(claimed)) return {};
    // A reader fills a picture of the size and format it will give in place.
    QImage image = claimed.isValid() ? pageImage(claimed, reader.imageFormat()) : QImage();
    if (!reader.read(&image)) return {};
    return image;
}

QImage readPdfFirstPage(const QString& path) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) return {};
    // The page box at 72 dpi is the picture's size: a huge box is refused
    // before anything is rendered.
    const QSizeF points = document.pagePointSize(0);
    if (!(points.width() < LargestPageSide && points.height() < LargestPageSide)) return {};
    const QSize size = points.toSize();
    if (!IsAcceptedPageSize(size)) return {};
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
    const QString ext = fileExtension(QFileInfo(path).fileName()).toLower();
    OpenedPicture result;
    QImage image;
    if (ext == u"jpg" || ext == u"jpeg") {
        image = readWith(path, "jpeg");
    } else if (ext == u"png") {
        if (pngClaimsAreSound(path)) image = readWith(path, "png");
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
