#pragma once

#include <QImage>

// A picture of a whole page whose pixels the system may back with 2 MB
// pages: a 6000 x 8000 page is 192 MB, and on a virtual machine the first
// touch of each of its 47,000 small pages is what makes decoding it slow.
// Its pixels are not set; a reader that is given it fills it in place.
QImage pageImage(const QSize& size, QImage::Format format);
