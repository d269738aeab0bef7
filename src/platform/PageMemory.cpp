#include "platform/PageMemory.h"

#include <sys/mman.h>

QImage pageImage(const QSize& size, QImage::Format format) {
    QImage image(size, format);
    if (image.isNull()) return image;
    // Only whole 2 MB pages inside the pixels, asked for before any of them
    // is touched; a system without them simply gives small pages.
    constexpr quintptr hugePage = quintptr(2) << 20;
    const quintptr start = quintptr(image.bits());
    const quintptr begin = (start + hugePage - 1) & ~(hugePage - 1);
    const quintptr end = (start + quintptr(image.sizeInBytes())) & ~(hugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    return image;
}
