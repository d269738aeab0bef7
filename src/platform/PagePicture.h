#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

// What opening a page gives. NoPicture: the reader gave no picture (the
// caller carries on without one). NoResult: the PNG reader refused the file
// outright (damaged or unreadable), which callers treat as a missing object.
// NoMemory: the page could not be decoded for want of memory, whatever its
// file holds.
struct OpenedPicture {
    enum class Outcome { Opened, NoPicture, NoResult, NoMemory };
    Outcome outcome = Outcome::NoPicture;
    QImage image;
};

// The one rule for opening a page image, by the file's extension (ignoring
// case): "jpg"/"jpeg" through the JPEG reader, "png" through the PNG reader
// that refuses damaged files, anything else through the general reader (TIFF,
// BMP, PDF as its first page at 72 dpi; PICT has no reader). A file claiming
// more than the largest page fails as a damaged one. The picture is
// in a 32-bit format, in the pixels as stored (no EXIF rotation).
OpenedPicture OpenPagePicture(const QString& path);
// Opens a page through `open`, whose decoding takes at its peak `peak`
// bytes beyond what the caller holds (-1 when its header does not tell).
// Where running short kills rather than fails (a control group's limit)
// and the peak does not fit, the steps of `letGo` are taken in turn (what
// is held ahead, then the page shown) until it does; a page that still
// does not fit is not decoded at all, and gives NoMemory. The peak stays
// claimed while the page opens (RoomClaim). When the decoding wants memory
// anyway, the steps not taken yet are taken and the page is opened once
// more: a page that opens alone opens whatever was shown before it, and one
// that fails the second time leaves no page shown. Both modes open their
// pages this way.
OpenedPicture OpenPageMakingRoom(qint64 peak, const std::function<OpenedPicture()>& open,
                                 const QList<std::function<void()>>& letGo);
// What the user is told when the page of this file could not be opened for
// want of memory.
QString NoMemoryForPageText(const QString& path);

// The largest page the program opens: a 10000 x 14000 scan and then some. A
// file claiming more (in its header, or a PDF page box at 72 dpi) is refused
// before it is decoded.
constexpr qint64 LargestPagePixels = 150'000'000;
constexpr int LargestPageSide = 30000;
bool IsAcceptedPageSize(const QSize& size);

// What decoding the page of a file takes at its peak, from its header
// alone: the reader's own picture with, while it reads, the coefficients of
// the whole image a JPEG decoder holds for a file in several scans
// (progressive), or after it the 32-bit copy made from it; and the
// reader's working rows and tables. -1 when the header does not tell or
// claims more than a page.
qint64 decodingPeakBytes(const QString& file);
// What a reader takes beside the pictures while it decodes a page (rows,
// strips, tables): a few MiB measured, at most, for JPEG, PNG and TIFF.
constexpr qint64 ReaderWorkingBytes = qint64(16) << 20;

// The picture in that format, copied a band of lines at a time on this
// thread and on the pool's threads that run: unlike Qt's own conversion of
// a whole page, it never waits for a thread that could not start. A null
// picture when the copy cannot have its memory.
QImage convertedPicture(const QImage& image, QImage::Format format);

// A picture in the 32-bit format every drawing starts from (premultiplied
// when it has transparency), in its stored pixels.
QImage in32Bits(const QImage& image);

// Lets the readers open very large scans (a 10000 x 14000 page must open).
void preparePictureReaders();
