#pragma once

#include <QImage>
#include <QString>
#include <functional>

// A picture of a whole page whose pixels the system may back with 2 MB
// pages: a 6000 x 8000 page is 192 MB, and on a virtual machine the first
// touch of each of its 47,000 small pages is what makes decoding it slow.
// Its pixels are not set; a reader that is given it fills it in place.
QImage pageImage(const QSize& size, QImage::Format format);

// What bounds the memory of this process, each in bytes, -1 where there is
// no bound: the machine's memory, the limit of the control group it runs in
// (or of a group above it) and its address-space limit.
struct MemoryLimits {
    qint64 physical = -1;
    qint64 controlGroup = -1;
    qint64 addressSpace = -1;
    // The least of them; -1 when none is known.
    qint64 least() const;
};
MemoryLimits currentMemoryLimits();

// The memory limit of the control group named in `procSelfCgroup` (the
// text of /proc/self/cgroup), read from the hierarchies mounted under
// `cgroupRoot`: the least memory.max (v2) or memory.limit_in_bytes (v1) of
// the group and of the groups above it; -1 when none limits it.
qint64 controlGroupMemoryLimit(const QString& procSelfCgroup, const QString& cgroupRoot);

// What the control groups named in `procSelfCgroup` leave this process
// now, read from the hierarchies mounted under `cgroupRoot`: the least,
// over the group and the groups above it that have a limit, of that limit
// less what the group uses (memory.current in v2, memory.usage_in_bytes in
// v1), the file pages it could give back without writing them
// (inactive_file) not counted as used, with what its swap allowance still
// takes of the machine's free swap (`swapFree`); -1 when none limits it. A
// group whose use cannot be read is taken to use at least what this
// process has resident (`resident`), never nothing.
qint64 controlGroupMemoryRoom(const QString& procSelfCgroup, const QString& cgroupRoot,
                              qint64 resident = 0, qint64 swapFree = 0);

// What this process may still take before the kernel kills it rather than
// fail an allocation, which is what a control group's limit does: the room
// its groups leave it now; -1 where no group limits it (an address-space
// limit fails allocations instead, which the program survives).
qint64 roomBeforeKilled();
// Where set, what roomBeforeKilled answers: tests set the room a decoding
// finds.
inline std::function<qint64()> roomBeforeKilledForTest;
// What the program takes beside a page being decoded: fonts, the windows'
// buffers and the scaled views a page change makes.
constexpr qint64 MarginBeforeKilled = qint64(64) << 20;
// Whether that many bytes may be taken now without the kernel killing the
// program for them, beside what decodings under way have claimed (see
// RoomClaim) and the margin; always true where no group limits it.
bool fitsBeforeKilled(qint64 bytes);

// Room before the kernel kills, held for a decoding from before it begins
// until it ends (with this object): what a decoding takes grows while it
// runs, so a decoding beginning beside it would count on room already
// promised. Checking and claiming are one step, so decodings beginning
// together never pass the room that each would find alone.
class RoomClaim {
public:
    RoomClaim() = default;
    ~RoomClaim();
    RoomClaim(const RoomClaim&) = delete;
    RoomClaim& operator=(const RoomClaim&) = delete;
    // Claims that many bytes where they fit before killed (as
    // fitsBeforeKilled tells, this claim's own bytes given back first);
    // false, claiming nothing, where they do not.
    bool claim(qint64 bytes);

private:
    qint64 mBytes = 0;
};

// The bytes of address space this process has mapped; -1 when the system
// does not tell.
qint64 mappedAddressSpace();

// What this process may still take now, each in bytes, -1 where nothing
// bounds it: memory (the least of what the machine has available and what
// its control group leaves it) and address space (its limit less what the
// process has mapped, which counts also what is reserved and never
// touched, as a thread's stack and heap are).
struct MemoryRoom {
    qint64 memory = -1;
    qint64 addressSpace = -1;
    // The lesser of them; -1 when neither is known.
    qint64 least() const;
};
MemoryRoom memoryRoomNow();

// Whether this many bytes could be had now: asked for and given back at
// once, never touched, so nothing of it becomes resident.
bool memoryCanBeHad(qint64 bytes);
