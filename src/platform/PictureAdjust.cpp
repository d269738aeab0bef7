#include "platform/PictureAdjust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace {
using Table = std::array<uchar, 256>;

uchar clampRound(double value) {
    if (!(value > 0.0)) // also NaN
        return 0;
    if (value >= 255.0) return 255;
    return static_cast<uchar>(std::floor(value + 0.5));
}

Table brightnessTable(double amount) {
    Table table;
    for (int v = 0; v < 256; ++v)
        table[v] = clampRound(v + amount);
    return table;
}

Table contrastTable(double amount) {
    Table table;
    for (int v = 0; v < 256; ++v)
        table[v] = clampRound((v - 128) * (1.0 + amount) + 128);
    return table;
}

Table compose(const Table& first, const Table& second) {
    Table table;
    for (int v = 0; v < 256; ++v)
        table[v] = second[first[v]];
    return table;
}

bool isIdentityTable(const Table& table) {
    for (int v = 0; v < 256; ++v)
        if (table[v] != v) return false;
    return true;
}

// The one saturation step, shared by the single adjustment and the fused
// pass so both give the same pixels.
inline int saturate(float channel, float luma, float factor) {
    const float value = luma + (channel - luma) * factor;
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<int>(value + 0.5f);
}

struct Pass {
    const Table* tables = nullptr; // red, green, blue; null: no table step
    bool saturation = false;
    float factor = 1.0f;
};

inline QRgb adjustOpaque(QRgb pixel, const Pass& pass) {
    int r = qRed(pixel);
    int g = qGreen(pixel);
    int b = qBlue(pixel);
    if (pass.tables) {
        r = pass.tables[0][r];
        g = pass.tables[1][g];
        b = pass.tables[2][b];
    }
    if (pass.saturation) {
        const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
        r = saturate(float(r), luma, pass.factor);
        g = saturate(float(g), luma, pass.factor);
        b = saturate(float(b), luma, pass.factor);
    }
    return qRgba(r, g, b, qAlpha(pixel));
}

void adjustRows(const uchar* source, qsizetype sourceStride, uchar* target, qsizetype targetStride,
                int width, int firstRow, int endRow, bool premultiplied, const Pass& pass) {
    for (int y = firstRow; y < endRow; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source + y * sourceStride);
        QRgb* out = reinterpret_cast<QRgb*>(target + y * targetStride);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            if (premultiplied && qAlpha(pixel) != 255)
                out[x] = qPremultiply(adjustOpaque(qUnpremultiply(pixel), pass));
            else
                out[x] = adjustOpaque(pixel, pass);
        }
    }
}

QImage in32Bits(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return picture;
    default:
        return picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
}

QImage run(const QImage& picture, const Pass& pass, QImage&& recycled) {
    const QImage source = in32Bits(picture);
    QImage target = std::move(recycled);
    if (target.isNull() || target.size() != source.size() || target.format() != source.format() ||
        !target.isDetached())
        target = QImage(source.size(), source.format());
    if (target.isNull()) return target;
    target.setDevicePixelRatio(source.devicePixelRatio());
    target.setDotsPerMeterX(source.dotsPerMeterX());
    target.setDotsPerMeterY(source.dotsPerMeterY());

    const uchar* in = source.constBits();
    uchar* out = target.bits();
    const qsizetype inStride = source.bytesPerLine();
    const qsizetype outStride = target.bytesPerLine();
    const int width = source.width();
    const int height = source.height();
    const bool premultiplied = source.format() == QImage::Format_ARGB32_Premultiplied;

    // Bands of lines on every core for a whole page; a small picture is
    // not worth starting threads for.
    const qint64 pixels = qint64(width) * height;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int bands = int(std::clamp<qint64>(pixels / (1 << 18), 1, std::min(cores, 16)));
    if (bands == 1) {
        adjustRows(in, inStride, out, outStride, width, 0, height, premultiplied, pass);
        return target;
    }
    std::vector<std::thread> workers;
    workers.reserve(bands - 1);
    const int rowsPerBand = (height + bands - 1) / bands;
    for (int band = 1; band < bands; ++band) {
        const int first = std::min(height, band * rowsPerBand);
        const int end = std::min(height, first + rowsPerBand);
        workers.emplace_back(adjustRows, in, inStride, out, outStride, width, first, end,
                             premultiplied, std::cref(pass));
    }
    adjustRows(in, inStride, out, outStride, width, 0, std::min(height, rowsPerBand), premultiplied,
               pass);
    for (std::thread& worker : workers)
        worker.join();
    return target;
}

QImage runTables(const QImage& picture, const std::array<Table, 3>& tables) {
    if (picture.isNull() ||
        (isIdentityTable(tables[0]) && isIdentityTable(tables[1]) && isIdentityTable(tables[2])))
        return picture;
    Pass pass;
    pass.tables = tables.data();
    return run(picture, pass, QImage());
}
} // namespace

bool PictureAdjustment::isIdentity() const {
    for (int c = 0; c < 3; ++c)
        if (brightness[c] != 0.0 || contrast[c] != 0.0) return false;
    return saturation == 0;
}

QImage ChangeBrightnessLinear(const QImage& picture, double red, double green, double blue) {
    return runTables(picture,
                     {brightnessTable(red), brightnessTable(green), brightnessTable(blue)});
}

QImage ChangeContrast(const QImage& picture, double red, double green, double blue) {
    return runTables(picture, {contrastTable(red), contrastTable(green), contrastTable(blue)});
}

QImage ChangeSaturation(const QImage& picture, int saturation) {
    if (picture.isNull() || saturation == 0) return picture;
    Pass pass;
    pass.saturation = true;
    pass.factor = 1.0f + float(std::clamp(saturation, -255, 255)) / 255.0f;
    return run(picture, pass, QImage());
}

QImage AdjustPicture(const QImage& picture, const PictureAdjustment& adjustment,
                     QImage&& recycled) {
    if (picture.isNull() || adjustment.isIdentity()) return picture;
    std::array<Table, 3> tables;
    for (int c = 0; c < 3; ++c)
        tables[c] = compose(brightnessTable(adjustment.brightness[c]),
                            contrastTable(adjustment.contrast[c]));
    Pass pass;
    if (!(isIdentityTable(tables[0]) && isIdentityTable(tables[1]) && isIdentityTable(tables[2])))
        pass.tables = tables.data();
    if (adjustment.saturation != 0) {
        pass.saturation = true;
        pass.factor = 1.0f + float(std::clamp(adjustment.saturation, -255, 255)) / 255.0f;
    }
    if (!pass.tables && !pass.saturation) return picture;
    return run(picture, pass, std::move(recycled));
}
