#include "platform/PagePicture.h"

#include "platform/FileNames.h"
#include "platform/PageMemory.h"
#include "platform/PoolThreads.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>

namespace {
// The bands of lines of a page being copied into another format, taken one
// at a time by whichever thread comes first.
struct Bands {
    const QImage* from = nullptr;
    QImage::Format format = QImage::Format_Invalid;
    uchar* to = nullptr;
    qsizetype toBytesPerLine = 0;
    int lines = 1;
    int count = 0;
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    QSemaphore done;

    // Copies bands until none is left to take.
    void work() {
        for (int k = next++; k < count; k = next++) {
            const int y = k * lines;
            QImage band(from->constScanLine(y), from->width(), std::min(lines, from->height() - y),
                        from->bytesPerLine(), from->format());
            band.setColorTable(from->colorTable());
            band = band.convertToFormat(format);
            if (band.isNull())
                failed = true;
            else
                for (int line = 0; line < band.height(); ++line)
                    memcpy(to + (y + line) * toBytesPerLine, band.constScanLine(line),
                           size_t(toBytesPerLine));
            done.release();
        }
    }
};

} // namespace

// A band is only waited for once a running thread has taken it.
QImage convertedPicture(const QImage& image, QImage::Format format) {
    QImage copy(image.size(), format);
    if (copy.isNull()) return copy;
    auto bands = std::make_shared<Bands>();
    bands->from = &image;
    bands->format = format;
    bands->to = copy.bits();
    bands->toBytesPerLine = copy.bytesPerLine();
    // Small enough for Qt to convert each on the thread that takes it.
    bands->lines = std::max(1, 65536 / image.width());
    bands->count = (image.height() + bands->lines - 1) / bands->lines;
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool->contains(QThread::currentThread()))
        for (int helper = 1; helper < pool->maxThreadCount(); ++helper)
            handToPool(pool, [bands] { bands->work(); });
    bands->work();
    bands->done.acquire(bands->count);
    return bands->failed ? QImage() : copy;
}

QImage in32Bits(const QImage& image) {
    if (image.isNull()) return image;
    const QImage::Format target =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage converted = image.format() == target ? image : convertedPicture(image, target);
    if (converted.isNull()) return converted;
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

int bigEndian16(const QByteArray& bytes, qsizetype at) {
    return int(quint8(bytes[at])) << 8 | int(quint8(bytes[at + 1]));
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

// What a reader gave, and whether it gave nothing for want of memory.
struct ReadPicture {
    QImage image;
    bool lackedMemory = false;
};

// What the file claims is checked before anything is decoded, so a few
// hundred damaged bytes never cost more than the largest page.
ReadPicture readWith(const QString& path, const QByteArray& format) {
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    if (reader.format() == "gif" && !gifClaimsAreSound(path)) return {};
    const QSize claimed = reader.size();
    if (claimed.isValid() && !IsAcceptedPageSize(claimed)) return {};
    // A reader fills a picture of the size and format it will give in place.
    const QImage::Format own = reader.imageFormat();
    QImage image = claimed.isValid() ? pageImage(claimed, own) : QImage();
    if (image.isNull() && claimed.isValid() && own != QImage::Format_Invalid)
        return {QImage(), true};
    if (!reader.read(&image)) {
        // A reader tells no failed allocation from damaged data: a page whose
        // decoding could not have its memory now is taken as wanting it.
        image = QImage();
        return {QImage(), claimed.isValid() && !memoryCanBeHad(decodingPeakBytes(path))};
    }
    return {image, false};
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
    ReadPicture read;
    if (ext == u"jpg" || ext == u"jpeg") {
        read = readWith(path, "jpeg");
    } else if (ext == u"png") {
        if (pngClaimsAreSound(path)) read = readWith(path, "png");
        if (read.image.isNull() && !read.lackedMemory) {
            result.outcome = OpenedPicture::Outcome::NoResult;
            return result;
        }
    } else if (ext == u"pdf") {
        read.image = readPdfFirstPage(path);
    } else {
        read = readWith(path, QByteArray());
    }
    if (read.lackedMemory) result.outcome = OpenedPicture::Outcome::NoMemory;
    if (read.image.isNull()) return result;
    QImage page = in32Bits(read.image);
    read.image = QImage();
    // The 32-bit copy of a picture read whole is all that can fail here.
    if (page.isNull()) {
        result.outcome = OpenedPicture::Outcome::NoMemory;
        return result;
    }
    result.outcome = OpenedPicture::Outcome::Opened;
    result.image = std::move(page);
    return result;
}

OpenedPicture OpenPageMakingRoom(qint64 peak, const std::function<OpenedPicture()>& open,
                                 const QList<std::function<void()>>& letGo) {
    // Claimed while the page opens, so that no page read ahead meanwhile
    // counts on the same room.
    RoomClaim room;
    qsizetype taken = 0;
    while (!room.claim(peak)) {
        if (taken == letGo.size()) {
            OpenedPicture refused;
            refused.outcome = OpenedPicture::Outcome::NoMemory;
            return refused;
        }
        letGo.at(taken++)();
    }
    OpenedPicture opened = open();
    if (opened.outcome != OpenedPicture::Outcome::NoMemory) return opened;
    opened = OpenedPicture();
    for (; taken < letGo.size(); ++taken)
        letGo.at(taken)();
    return open();
}

QString NoMemoryForPageText(const QString& path) {
    return QStringLiteral("There is not enough memory to open the page \"%1\".")
        .arg(QFileInfo(path).fileName());
}

namespace {
// Bytes a pixel takes in a picture of this format; for a format the reader
// cannot tell before decoding, the widest it may give.
qint64 bytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid) return 16;
    return std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

bool isDrawingFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

struct JpegComponent {
    int across = 1;
    int down = 1;
};

// The coefficients of a JPEG's whole image, as its decoder keeps them: for
// each component its blocks of 64 two-byte coefficients, in whole units of
// its sampling.
qint64 coefficientBytes(int width, int height, const QList<JpegComponent>& components) {
    int mostAcross = 1;
    int mostDown = 1;
    for (const JpegComponent& c : components) {
        mostAcross = std::max(mostAcross, c.across);
        mostDown = std::max(mostDown, c.down);
    }
    const auto roundUp = [](qint64 value, qint64 unit) { return (value + unit - 1) / unit * unit; };
    qint64 blocks = 0;
    for (const JpegComponent& c : components) {
        const qint64 across = roundUp(qint64(width) * c.across, 8 * mostAcross) / (8 * mostAcross);
        const qint64 down = roundUp(qint64(height) * c.down, 8 * mostDown) / (8 * mostDown);
        blocks += roundUp(across, c.across) * roundUp(down, c.down);
    }
    return blocks * 64 * 2;
}

// What a JPEG decoder holds beside the picture while it reads a file in
// several scans (progressive, or components in scans of their own): the
// coefficients of the whole image. 0 for a file read in one scan, whose
// decoder keeps a few rows. Read from the markers before the first scan.
qint64 jpegWholeImageBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(2) != "\xff\xd8") return 0;
    QList<JpegComponent> components;
    int width = 0;
    int height = 0;
    bool progressive = false;
    char byte = 0;
    while (true) {
        // A marker, after any fill bytes.
        do {
            if (!file.getChar(&byte)) return 0;
        } while (quint8(byte) != 0xff);
        do {
            if (!file.getChar(&byte)) return 0;
        } while (quint8(byte) == 0xff);
        const quint8 marker = quint8(byte);
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
        const QByteArray lengthBytes = file.read(2);
        if (marker == 0xd9 || lengthBytes.size() < 2) return 0;
        const int length = bigEndian16(lengthBytes, 0) - 2;
        if (length < 0) return 0;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            const QByteArray header = file.read(length);
            if (header.size() < 6) return 0;
            height = bigEndian16(header, 1);
            width = bigEndian16(header, 3);
            const int count = quint8(header[5]);
            if (header.size() < 6 + 3 * count) return 0;
            components.clear();
            for (int k = 0; k < count; ++k) {
                const quint8 sampling = quint8(header[6 + 3 * k + 1]);
                components.append({std::max(1, sampling >> 4), std::max(1, sampling & 15)});
            }
            progressive = (marker & 3) == 2;
        } else if (marker == 0xda) {
            if (components.isEmpty() || !file.getChar(&byte)) return 0;
            const bool severalScans = progressive || quint8(byte) < components.size();
            return severalScans ? coefficientBytes(width, height, components) : 0;
        } else if (!file.seek(file.pos() + length)) {
            return 0;
        }
    }
}
} // namespace

qint64 decodingPeakBytes(const QString& file) {
    const QImageReader reader(file);
    const QSize size = reader.size();
    if (!IsAcceptedPageSize(size)) return -1;
    const qint64 pixels = qint64(size.width()) * size.height();
    const QImage::Format format = reader.imageFormat();
    const qint64 own = pixels * bytesPerPixel(format);
    // A reader's picture in a drawing format is the page itself; any other
    // is still held while its 32-bit copy is made.
    qint64 peak = own + (isDrawingFormat(format) ? 0 : pixels * 4);
    if (reader.format() == "jpeg") peak = std::max(peak, own + jpegWholeImageBytes(file));
    return peak + ReaderWorkingBytes;
}
