#include "platform/PageMemory.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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

namespace {
// The lesser of two limits, -1 standing for none.
qint64 lesserLimit(qint64 a, qint64 b) {
    if (a <= 0) return b > 0 ? b : -1;
    return b > 0 ? std::min(a, b) : a;
}

qint64 physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return -1;
    return qint64(pages) * pageSize;
}

qint64 addressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    return qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(INT64_MAX)));
}

// A limit file holds a number of bytes or "max"; "no limit" in v1 is a
// number near the top of the range, which any real limit is below.
qint64 limitIn(const QString& file) {
    QFile limit(file);
    if (!limit.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const qint64 bytes = limit.read(64).trimmed().toLongLong(&ok);
    return ok && bytes > 0 ? bytes : -1;
}

// The least limit of `fileName` in the group at `group` below `mount` and
// in each group above it. A group path not found under the mount (a
// container sees only its own part of the tree) is walked up the same way.
qint64 leastLimitUpFrom(const QString& mount, QString group, const QString& fileName) {
    qint64 least = -1;
    while (true) {
        least = lesserLimit(least, limitIn(mount + group + u'/' + fileName));
        if (group.isEmpty() || group == u"/") break;
        group.truncate(std::max<qsizetype>(0, group.lastIndexOf(u'/')));
    }
    return least;
}
} // namespace

qint64 MemoryLimits::least() const {
    return lesserLimit(lesserLimit(physical, controlGroup), addressSpace);
}

qint64 controlGroupMemoryLimit(const QString& procSelfCgroup, const QString& cgroupRoot) {
    qint64 least = -1;
    for (const QString& line : procSelfCgroup.split(u'\n', Qt::SkipEmptyParts)) {
        // hierarchy-id:controllers:path
        const QStringList fields = line.split(u':');
        if (fields.size() < 3) continue;
        const QString group = fields.mid(2).join(u':');
        if (fields[0] == u"0" && fields[1].isEmpty()) {
            for (const QString& mount : {cgroupRoot, cgroupRoot + QStringLiteral("/unified")})
                least = lesserLimit(least,
                                    leastLimitUpFrom(mount, group, QStringLiteral("memory.max")));
        } else if (fields[1].split(u',').contains(QStringLiteral("memory"))) {
            least =
                lesserLimit(least, leastLimitUpFrom(cgroupRoot + QStringLiteral("/memory"), group,
                                                    QStringLiteral("memory.limit_in_bytes")));
        }
    }
    return least;
}

MemoryLimits currentMemoryLimits() {
    QFile own(QStringLiteral("/proc/self/cgroup"));
    const QString groups =
        own.open(QIODevice::ReadOnly) ? QString::fromUtf8(own.readAll()) : QString();
    return {physicalMemoryBytes(),
            controlGroupMemoryLimit(groups, QStringLiteral("/sys/fs/cgroup")), addressSpaceLimit()};
}

bool memoryCanBeHad(qint64 bytes) {
    if (bytes <= 0) return true;
    void* reserved =
        mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return false;
    munmap(reserved, size_t(bytes));
    return true;
}
