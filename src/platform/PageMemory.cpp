#include "platform/PageMemory.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <functional>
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

// The lesser of two amounts of room, -1 standing for none known; no room
// left is 0, not none.
qint64 lesserRoom(qint64 a, qint64 b) {
    if (a < 0) return b;
    return b < 0 ? a : std::min(a, b);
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

// A number of bytes read from the start of a file; -1 when the file holds
// none ("max" included).
qint64 bytesIn(const QString& file) {
    QFile number(file);
    if (!number.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const qint64 bytes = number.read(64).trimmed().toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : -1;
}

// A limit file holds a number of bytes or "max"; "no limit" in v1 is a
// number near the top of the range, which any real limit is below.
qint64 limitIn(const QString& file) {
    const qint64 bytes = bytesIn(file);
    return bytes > 0 ? bytes : -1;
}

// The value of a key in a file of "key value" lines, such as memory.stat or
// /proc/meminfo; -1 when it is not there.
qint64 valueIn(const QString& file, QByteArrayView key) {
    QFile values(file);
    if (!values.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : values.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields[0] == key) {
            bool ok = false;
            const qint64 value = fields[1].toLongLong(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

// Calls `visit` with the folder of the control group named in
// `procSelfCgroup` and of each group above it, in every hierarchy under
// `cgroupRoot` that controls memory, telling whether the hierarchy is v2. A
// group path not found under the mount (a container sees only its own part
// of the tree) is walked up the same way.
void forEachMemoryGroup(const QString& procSelfCgroup, const QString& cgroupRoot,
                        const std::function<void(const QString&, bool)>& visit) {
    const auto upFrom = [&visit](const QString& mount, QString group, bool v2) {
        while (true) {
            visit(mount + group, v2);
            if (group.isEmpty() || group == u"/") break;
            group.truncate(std::max<qsizetype>(0, group.lastIndexOf(u'/')));
        }
    };
    for (const QString& line : procSelfCgroup.split(u'\n', Qt::SkipEmptyParts)) {
        // hierarchy-id:controllers:path
        const QStringList fields = line.split(u':');
        if (fields.size() < 3) continue;
        const QString group = fields.mid(2).join(u':');
        if (fields[0] == u"0" && fields[1].isEmpty()) {
            for (const QString& mount : {cgroupRoot, cgroupRoot + QStringLiteral("/unified")})
                upFrom(mount, group, true);
        } else if (fields[1].split(u',').contains(QStringLiteral("memory"))) {
            upFrom(cgroupRoot + QStringLiteral("/memory"), group, false);
        }
    }
}

qint64 groupLimit(const QString& folder, bool v2) {
    return limitIn(folder +
                   (v2 ? QStringLiteral("/memory.max") : QStringLiteral("/memory.limit_in_bytes")));
}

// What a group's swap allowance adds to the room its memory leaves
// (`memoryLeft`): the least of what it still allows and what the machine
// has free. In v1 the allowance is the limit of memory and swap together,
// less what the group uses of both.
qint64 swapRoom(const QString& folder, bool v2, qint64 memoryLeft, qint64 swapFree) {
    if (swapFree <= 0) return 0;
    // "max" (no bound) reads as -1, a swap allowance of 0 as 0.
    const qint64 allowed = v2 ? bytesIn(folder + QStringLiteral("/memory.swap.max"))
                              : bytesIn(folder + QStringLiteral("/memory.memsw.limit_in_bytes"));
    if (allowed < 0) return v2 ? swapFree : 0;
    const qint64 used = v2 ? bytesIn(folder + QStringLiteral("/memory.swap.current"))
                           : bytesIn(folder + QStringLiteral("/memory.memsw.usage_in_bytes"));
    if (used < 0) return 0;
    const qint64 left = std::max<qint64>(0, allowed - used);
    return std::min(v2 ? left : std::max<qint64>(0, left - memoryLeft), swapFree);
}

QString ownControlGroups() {
    QFile own(QStringLiteral("/proc/self/cgroup"));
    return own.open(QIODevice::ReadOnly) ? QString::fromUtf8(own.readAll()) : QString();
}

// The address-space limit less what this process has mapped; -1 without a
// limit.
qint64 addressSpaceRoom() {
    const qint64 limit = addressSpaceLimit();
    if (limit < 0) return -1;
    const qint64 mapped = mappedAddressSpace();
    return mapped < 0 ? limit : std::max<qint64>(0, limit - mapped);
}

qint64 residentBytes() {
    const qint64 kib = valueIn(QStringLiteral("/proc/self/status"), "VmRSS:");
    return kib < 0 ? 0 : kib * 1024;
}

qint64 availableMemory() {
    const qint64 kib = valueIn(QStringLiteral("/proc/meminfo"), "MemAvailable:");
    return kib < 0 ? -1 : kib * 1024;
}

// What the RoomClaims alive hold, guarded by its mutex.
QMutex claimsMutex;
qint64 claimedBytes = 0;

bool fitsBesideClaims(qint64 bytes) {
    const qint64 room = roomBeforeKilled();
    return room < 0 || std::max<qint64>(0, bytes) + claimedBytes + MarginBeforeKilled <= room;
}
} // namespace

qint64 MemoryLimits::least() const {
    return lesserLimit(lesserLimit(physical, controlGroup), addressSpace);
}

qint64 controlGroupMemoryLimit(const QString& procSelfCgroup, const QString& cgroupRoot) {
    qint64 least = -1;
    forEachMemoryGroup(procSelfCgroup, cgroupRoot, [&least](const QString& folder, bool v2) {
        least = lesserLimit(least, groupLimit(folder, v2));
    });
    return least;
}

qint64 controlGroupMemoryRoom(const QString& procSelfCgroup, const QString& cgroupRoot,
                              qint64 resident, qint64 swapFree) {
    qint64 least = -1;
    forEachMemoryGroup(procSelfCgroup, cgroupRoot, [&](const QString& folder, bool v2) {
        const qint64 limit = groupLimit(folder, v2);
        if (limit < 0) return;
        const qint64 usage = bytesIn(folder + (v2 ? QStringLiteral("/memory.current")
                                                  : QStringLiteral("/memory.usage_in_bytes")));
        const qint64 reclaimable = valueIn(folder + QStringLiteral("/memory.stat"),
                                           v2 ? "inactive_file" : "total_inactive_file");
        const qint64 used = usage < 0 ? std::max<qint64>(0, resident)
                                      : std::max(std::max<qint64>(0, resident),
                                                 usage - std::max<qint64>(0, reclaimable));
        const qint64 memoryLeft = std::max<qint64>(0, limit - used);
        least = lesserRoom(least, memoryLeft + swapRoom(folder, v2, memoryLeft, swapFree));
    });
    return least;
}

qint64 roomBeforeKilled() {
    if (roomBeforeKilledForTest) return roomBeforeKilledForTest();
    const qint64 swapKib = valueIn(QStringLiteral("/proc/meminfo"), "SwapFree:");
    return controlGroupMemoryRoom(ownControlGroups(), QStringLiteral("/sys/fs/cgroup"),
                                  residentBytes(), swapKib < 0 ? 0 : swapKib * 1024);
}

bool fitsBeforeKilled(qint64 bytes) {
    const QMutexLocker locker(&claimsMutex);
    return fitsBesideClaims(bytes);
}

RoomClaim::~RoomClaim() {
    const QMutexLocker locker(&claimsMutex);
    claimedBytes -= mBytes;
}

bool RoomClaim::claim(qint64 bytes) {
    const QMutexLocker locker(&claimsMutex);
    claimedBytes -= mBytes;
    mBytes = 0;
    if (!fitsBesideClaims(bytes)) return false;
    mBytes = std::max<qint64>(0, bytes);
    claimedBytes += mBytes;
    return true;
}

qint64 mappedAddressSpace() {
    const qint64 kib = valueIn(QStringLiteral("/proc/self/status"), "VmSize:");
    return kib < 0 ? -1 : kib * 1024;
}

MemoryLimits currentMemoryLimits() {
    return {physicalMemoryBytes(),
            controlGroupMemoryLimit(ownControlGroups(), QStringLiteral("/sys/fs/cgroup")),
            addressSpaceLimit()};
}

qint64 MemoryRoom::least() const {
    return lesserRoom(memory, addressSpace);
}

MemoryRoom memoryRoomNow() {
    return {lesserRoom(availableMemory(),
                       controlGroupMemoryRoom(ownControlGroups(), QStringLiteral("/sys/fs/cgroup"),
                                              residentBytes())),
            addressSpaceRoom()};
}

bool memoryCanBeHad(qint64 bytes) {
    if (bytes <= 0) return true;
    void* reserved =
        mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return false;
    munmap(reserved, size_t(bytes));
    return true;
}
