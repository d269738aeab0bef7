#pragma once

#include <QImage>

// The page adjustments of consultation mode. Each answers a new picture and
// leaves its input unchanged; zero values give back the input itself, and
// the same values always give the same picture. Channel values v are 0..255,
// results are clamped to 0..255 and rounded half up; alpha is kept.
//
// Brightness b (-255..255 per channel):   v' = v + b
// Contrast c (-1.0..1.0 per channel):     v' = (v - 128) * (1 + c) + 128
// Saturation s (whole, -255..255):        v' = L + (v - L) * (255 + s) / 255,
//                                         L = (1225 R + 2404 G + 467 B) / 4096
// (saturation is worked out exactly in whole numbers before the rounding).

struct PictureAdjustment {
    double brightness[3] = {0.0, 0.0, 0.0}; // red, green, blue
    double contrast[3] = {0.0, 0.0, 0.0};   // red, green, blue
    int saturation = 0;

    bool isIdentity() const;
    // The same brightness and contrast for the three channels, as the
    // browser's sliders give them.
    static PictureAdjustment uniform(double brightness, double contrast, int saturation);
};

QImage ChangeBrightnessLinear(const QImage& picture, double red, double green, double blue);
QImage ChangeContrast(const QImage& picture, double red, double green, double blue);
QImage ChangeSaturation(const QImage& picture, int saturation);

// Brightness, then contrast, then saturation, in one pass over the picture:
// for opaque pixels the same picture as the three applied one after the
// other. `recycled` may hand over a picture that is no longer wanted (of the
// same size and format, held nowhere else) whose memory is then written over
// instead of a new one.
QImage AdjustPicture(const QImage& picture, const PictureAdjustment& adjustment,
                     QImage&& recycled = QImage());
