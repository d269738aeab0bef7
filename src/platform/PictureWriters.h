#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Saving a picture by format. Each answers whether the file was written.

// A JPEG at the given quality (0..100).
bool SavePictureAsJpeg(const QImage& picture, const QString& path, int quality);
// A PNG, without a gamma value.
bool SavePictureAsPng(const QImage& picture, const QString& path);
// A TIFF in the picture's own colours.
bool SavePictureAsTiff(const QImage& picture, const QString& path);
// A black-and-white (1 bit per pixel) TIFF, dark pixels black.
bool SavePictureAsBlackAndWhiteTiff(const QImage& picture, const QString& path);
// A one-page PDF whose page is the picture at 72 dpi, as the page reader
// opens a PDF page: a point of the page is a pixel of the picture.
bool SavePictureAsPdf(const QImage& picture, const QString& path);
// What writing a picture of this size in a 32-bit format to a file of this
// name takes beside the picture, at most: a whole copy where the writer
// makes one first (a BMP of a picture with transparency, a PDF), and the
// strips and rows it works through (measured: about 21 MiB for a TIFF,
// less for the others).
qint64 writingBytes(const QSize& size, bool transparent, const QString& path);

// The general writer: the format the file's extension names (a PDF among
// them), PNG when it names none that can be written.
bool SavePictureByExtension(const QImage& picture, const QString& path);
