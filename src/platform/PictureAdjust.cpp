#include "platform/PictureAdjust.h"

#include "platform/PoolThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <immintrin.h>
#include <sched.h>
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

bool allIdentity(const std::array<Table, 3>& tables) {
    return isIdentityTable(tables[0]) && isIdentityTable(tables[1]) && isIdentityTable(tables[2]);
}

// Saturation in whole numbers: with L12 = 1225 R + 2404 G + 467 B (the
// luma in 4096ths), v' = L + (v - L) (255 + s) / 255 is X / D with
// X = 4096 (255 + s) v - s L12 and D = 255 * 4096. Both terms are sums of
// values per channel, so they come from tables made once per picture, which
// also take in the brightness and contrast step: a pixel costs lookups, adds
// and one division by a constant per channel, and never leaves whole numbers.
constexpr int kLumaWeights[3] = {1225, 2404, 467}; // 0.299, 0.587, 0.114 in 4096ths
constexpr quint32 kDenominator = 255u * 4096u;

struct SaturationTables {
    std::array<std::array<qint32, 256>, 3> scaled; // 4096 (255 + s) v per channel
    std::array<std::array<qint32, 256>, 3> luma;   // s * weight * v per channel
};

SaturationTables saturationTables(int saturation, const Table* tables) {
    const int s = std::clamp(saturation, -255, 255);
    SaturationTables result;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int value = tables ? tables[c][v] : v;
            result.scaled[c][v] = 4096 * (255 + s) * value;
            result.luma[c][v] = s * kLumaWeights[c] * value;
        }
    return result;
}

// Loops over a line built for the processor the program runs on (AVX2 where
// it has it), vectorised: GCC only does that at O3, which it can be asked
// for per function; clang already does at the build's level.
#if defined(__clang__)
#define FOLIVANT_LINE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define FOLIVANT_LINE_LOOP __attribute__((optimize("O3"), target_clones("avx2", "default")))
#endif

// The same step as plain arithmetic over a line of opaque or straight-alpha
// pixels whose channels have been through the tables already: no lookups,
// so the compiler can work on many pixels at once (eight on a processor
// that has AVX2, chosen when the program runs).
FOLIVANT_LINE_LOOP void saturateLine(const QRgb* in, QRgb* out, int width, qint32 scale, qint32 s) {
    for (int x = 0; x < width; ++x) {
        const quint32 pixel = in[x];
        const qint32 r = qint32((pixel >> 16) & 0xff);
        const qint32 g = qint32((pixel >> 8) & 0xff);
        const qint32 b = qint32(pixel & 0xff);
        const qint32 luma = s * (kLumaWeights[0] * r + kLumaWeights[1] * g + kLumaWeights[2] * b);
        const auto channel = [scale, luma](qint32 v) {
            qint32 scaled = scale * v - luma;
            scaled = scaled < 0 ? 0 : scaled;
            scaled = scaled > qint32(255 * kDenominator) ? qint32(255 * kDenominator) : scaled;
            return (quint32(scaled) + kDenominator / 2) / kDenominator;
        };
        out[x] = (pixel & 0xff000000u) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
}

// The table step over a line of opaque or straight-alpha pixels, alpha kept.
// The tables go in the places of their channels in a pixel, so a pixel is
// three lookups and two ors, which the compiler turns into gathers of eight
// pixels at once on a processor that has AVX2.
struct PlacedTables {
    std::array<quint32, 256> red;   // value << 16
    std::array<quint32, 256> green; // value << 8
    std::array<quint32, 256> blue;  // value
};

PlacedTables placedTables(const Table* tables) {
    PlacedTables placed;
    for (int v = 0; v < 256; ++v) {
        placed.red[v] = quint32(tables[0][v]) << 16;
        placed.green[v] = quint32(tables[1][v]) << 8;
        placed.blue[v] = quint32(tables[2][v]);
    }
    return placed;
}

FOLIVANT_LINE_LOOP void tablesLineGathered(const QRgb* in, QRgb* out, int width,
                                           const PlacedTables& t) {
    for (int x = 0; x < width; ++x) {
        const quint32 pixel = in[x];
        out[x] = (pixel & 0xff000000u) | t.red[(pixel >> 16) & 0xff] |
                 t.green[(pixel >> 8) & 0xff] | t.blue[pixel & 0xff];
    }
}

// With AVX-512 byte permutes a 256-entry table is two 128-byte lookups and
// a blend by the index's top bit: sixteen pixels take a dozen instructions.
#define FOLIVANT_BYTE_LOOKUP __attribute__((target("avx512f,avx512bw,avx512vbmi")))

FOLIVANT_BYTE_LOOKUP inline __m512i lookupBytes(const __m512i* quarters, __m512i bytes,
                                                __mmask64 high) {
    const __m512i low = _mm512_permutex2var_epi8(quarters[0], bytes, quarters[1]);
    const __m512i top = _mm512_permutex2var_epi8(quarters[2], bytes, quarters[3]);
    return _mm512_mask_blend_epi8(high, low, top);
}

FOLIVANT_BYTE_LOOKUP void tablesLineByteLookup(const QRgb* in, QRgb* out, int width,
                                               const Table* tables) {
    __m512i quarters[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q)
            quarters[c][q] = _mm512_loadu_si512(tables[c].data() + 64 * q);
    // Bytes of a pixel in memory: blue, green, red, alpha.
    constexpr __mmask64 kBlue = 0x1111111111111111ull;
    constexpr __mmask64 kGreen = kBlue << 1;
    constexpr __mmask64 kRed = kBlue << 2;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i bytes = _mm512_loadu_si512(in + x);
        const __mmask64 high = _mm512_movepi8_mask(bytes);
        __m512i result = _mm512_mask_mov_epi8(bytes, kRed, lookupBytes(quarters[0], bytes, high));
        result = _mm512_mask_mov_epi8(result, kGreen, lookupBytes(quarters[1], bytes, high));
        result = _mm512_mask_mov_epi8(result, kBlue, lookupBytes(quarters[2], bytes, high));
        _mm512_storeu_si512(out + x, result);
    }
    for (; x < width; ++x) {
        const QRgb pixel = in[x];
        out[x] = qRgba(tables[0][qRed(pixel)], tables[1][qGreen(pixel)], tables[2][qBlue(pixel)],
                       qAlpha(pixel));
    }
}
#undef FOLIVANT_BYTE_LOOKUP
#undef FOLIVANT_LINE_LOOP

bool hasByteLookup() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

inline int saturated(qint32 x) {
    // Clamped to 0..255 * D first, so the rounded quotient is a channel.
    const quint32 clamped = quint32(std::clamp<qint32>(x, 0, qint32(255 * kDenominator)));
    return int((clamped + kDenominator / 2) / kDenominator);
}

struct Pass {
    const Table* tables = nullptr; // red, green, blue; null: no table step
    // When set, the saturation step follows the tables; its tables hold the
    // table step too, for the pixels that go through them one by one.
    const SaturationTables* saturation = nullptr;
    int saturationAmount = 0;
};

inline QRgb throughTables(QRgb pixel, const Table* tables) {
    return qRgba(tables[0][qRed(pixel)], tables[1][qGreen(pixel)], tables[2][qBlue(pixel)],
                 qAlpha(pixel));
}

inline QRgb throughSaturation(QRgb pixel, const SaturationTables& t) {
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    const qint32 luma = t.luma[0][r] + t.luma[1][g] + t.luma[2][b];
    return qRgba(saturated(t.scaled[0][r] - luma), saturated(t.scaled[1][g] - luma),
                 saturated(t.scaled[2][b] - luma), qAlpha(pixel));
}

// One loop per kind of step, so the step is inlined and nothing is decided
// per pixel but the alpha of a premultiplied picture.
template <typename Step>
void adjustRowsWith(const uchar* source, qsizetype sourceStride, uchar* target,
                    qsizetype targetStride, int width, int firstRow, int endRow, bool premultiplied,
                    Step step) {
    for (int y = firstRow; y < endRow; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source + y * sourceStride);
        QRgb* out = reinterpret_cast<QRgb*>(target + y * targetStride);
        if (!premultiplied) {
            for (int x = 0; x < width; ++x)
                out[x] = step(in[x]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            out[x] = qAlpha(pixel) == 255 ? step(pixel) : qPremultiply(step(qUnpremultiply(pixel)));
        }
    }
}

void adjustRows(const uchar* source, qsizetype sourceStride, uchar* target, qsizetype targetStride,
                int width, int firstRow, int endRow, bool premultiplied, const Pass& pass) {
    if (!premultiplied) {
        const qint32 s = std::clamp(pass.saturationAmount, -255, 255);
        const qint32 scale = 4096 * (255 + s);
        const bool byteLookup = hasByteLookup();
        PlacedTables placed;
        if (pass.tables && !byteLookup) placed = placedTables(pass.tables);
        for (int y = firstRow; y < endRow; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source + y * sourceStride);
            QRgb* out = reinterpret_cast<QRgb*>(target + y * targetStride);
            if (pass.tables) {
                if (byteLookup)
                    tablesLineByteLookup(in, out, width, pass.tables);
                else
                    tablesLineGathered(in, out, width, placed);
                in = out;
            }
            if (pass.saturation) saturateLine(in, out, width, scale, s);
        }
        return;
    }
    if (pass.saturation) {
        const SaturationTables& tables = *pass.saturation;
        adjustRowsWith(source, sourceStride, target, targetStride, width, firstRow, endRow,
                       premultiplied,
                       [&tables](QRgb pixel) { return throughSaturation(pixel, tables); });
    } else {
        const Table* tables = pass.tables;
        adjustRowsWith(source, sourceStride, target, targetStride, width, firstRow, endRow,
                       premultiplied,
                       [tables](QRgb pixel) { return throughTables(pixel, tables); });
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

// The processors this process may run on (taskset and cgroup sets narrow
// them), not all the machine has: more threads than that only take turns.
int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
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
    const int cores = usableProcessors();
    const int bands = int(std::clamp<qint64>(pixels / (1 << 18), 1, std::min(cores, 16)));
    if (bands == 1) {
        adjustRows(in, inStride, out, outStride, width, 0, height, premultiplied, pass);
        return target;
    }
    // Every thread that runs, the calling one included, takes the next band
    // left until none is: the bands of a thread that could not start (the
    // address space or the threads of the process used up) fall to the
    // others, and a shortage costs time, never the page.
    const int rowsPerBand = (height + bands - 1) / bands;
    std::atomic<int> nextBand = 0;
    const auto adjustBandsLeft = [&] {
        for (int band = nextBand++; band < bands; band = nextBand++) {
            const int first = std::min(height, band * rowsPerBand);
            const int end = std::min(height, first + rowsPerBand);
            adjustRows(in, inStride, out, outStride, width, first, end, premultiplied, pass);
        }
    };
    std::vector<std::thread> workers = threadsThatStart(bands - 1, adjustBandsLeft);
    adjustBandsLeft();
    for (std::thread& worker : workers)
        worker.join();
    return target;
}

QImage runTables(const QImage& picture, const std::array<Table, 3>& tables) {
    if (picture.isNull() || allIdentity(tables)) return picture;
    Pass pass;
    pass.tables = tables.data();
    return run(picture, pass, QImage());
}
} // namespace

PictureAdjustment PictureAdjustment::uniform(double brightness, double contrast, int saturation) {
    PictureAdjustment a;
    for (int c = 0; c < 3; ++c) {
        a.brightness[c] = brightness;
        a.contrast[c] = contrast;
    }
    a.saturation = saturation;
    return a;
}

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
    const SaturationTables tables = saturationTables(saturation, nullptr);
    Pass pass;
    pass.saturation = &tables;
    pass.saturationAmount = saturation;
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
    if (!allIdentity(tables)) pass.tables = tables.data();
    SaturationTables saturation;
    if (adjustment.saturation != 0) {
        saturation = saturationTables(adjustment.saturation, pass.tables);
        pass.saturation = &saturation;
        pass.saturationAmount = adjustment.saturation;
    }
    if (!pass.tables && !pass.saturation) return picture;
    return run(picture, pass, std::move(recycled));
}
