#include "platform/WholeFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// A file whose writes go straight to the disk, each one checked: after the
// first that falls short every later one fails too, so a writer that goes
// on after a short write cannot leave a hole that nobody sees.
class CheckedFile : public QFile {
public:
    bool intact() const { return !mFailed; }

protected:
    qint64 writeData(const char* data, qint64 size) override {
        if (!mFailed && QFile::writeData(data, size) != size) mFailed = true;
        return mFailed ? -1 : size;
    }

private:
    bool mFailed = false;
};

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1)
        : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) ::close(mFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }
    // Closes now; false when the close reports a failed write.
    bool close() {
        const int fd = mFd;
        mFd = -1;
        return ::close(fd) == 0;
    }

private:
    int mFd;
};

// The folder that holds `target`, and the target's own name in it.
struct Place {
    QByteArray folder;
    QByteArray name;
};

Place placeOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    if (slash < 0) return {QByteArray("."), target};
    return {slash == 0 ? QByteArray("/") : target.left(slash), target.mid(slash + 1)};
}

// The folder, open so that files can be made in it and it can be synced; a
// folder the user may enter and write but not list is still used, unsynced.
int openFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return fd;
    return ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A short hidden name, within any file system's limit whatever the
// target's name, that nothing in the folder holds yet when it is made.
QByteArray hiddenName() {
    return ".~" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// A new, empty, hidden file in the folder, made with `mode`; -1 when none
// can be made.
int createHidden(int folder, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = hiddenName();
        const int fd = ::openat(folder, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the unnamed file a short hidden name, answered in `name`: a link
// never replaces a name, so the file takes the target's by a rename after.
// False when it cannot.
bool linkHidden(int folder, int fd, QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = hiddenName();
        // Through /proc any user may link the file in; without /proc only a
        // privileged one can.
        if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) ==
                0 ||
            (errno == ENOENT && ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0))
            return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Fills the open file.
bool fill(int fd, const std::function<bool(QIODevice&)>& write) {
    CheckedFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return false;
    const bool written = write(file) && file.intact();
    file.close();
    return written;
}

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The file a save replaces, as far as the new file takes after it.
struct OldFile {
    struct stat status = {};
    // Its access ACL, empty when it has none, and its other extended
    // attributes, name and value.
    QByteArray acl;
    std::vector<std::pair<QByteArray, QByteArray>> attributes;
};

// What a call answers that fills a buffer of the size it first answers
// itself (the value may grow in between); nothing when it fails.
template <typename Call> std::optional<QByteArray> askSized(Call call) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return std::nullopt;
        QByteArray bytes(size, Qt::Uninitialized);
        const ssize_t got = call(bytes.data(), size_t(bytes.size()));
        if (got >= 0) return bytes.left(got);
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

// The file at `target` with that status; attributes it will not tell are
// left out.
OldFile oldFileAt(const QByteArray& target, const struct stat& status) {
    OldFile old{status, {}, {}};
    const QByteArray names = askSized([&](char* to, size_t size) {
                                 return ::llistxattr(target.constData(), to, size);
                             }).value_or(QByteArray());
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        const std::optional<QByteArray> value = askSized([&](char* to, size_t size) {
            return ::lgetxattr(target.constData(), name.constData(), to, size);
        });
        if (!value) continue;
        if (name == kAccessAcl)
            old.acl = *value;
        else
            old.attributes.emplace_back(name, *value);
    }
    return old;
}

QByteArray aclOf(int fd) {
    return askSized([&](char* to, size_t size) { return ::fgetxattr(fd, kAccessAcl, to, size); })
        .value_or(QByteArray());
}

// An access ACL as the kernel hands it over: a 4-byte version, then 8-byte
// entries of a tag, the permissions (the three bits of a mode's triple) and
// an id, little-endian, in the order of their tags and ids.
constexpr quint16 kAclOwner = 0x01;
constexpr quint16 kAclUser = 0x02;
constexpr quint16 kAclOwningGroup = 0x04;
constexpr quint16 kAclMask = 0x10;

std::optional<qsizetype> aclEntry(const QByteArray& acl, quint16 tag) {
    for (qsizetype at = 4; at + 8 <= acl.size(); at += 8) {
        if (qFromLittleEndian<quint16>(acl.constData() + at) == tag) return at;
    }
    return std::nullopt;
}

mode_t aclPermissions(const QByteArray& acl, quint16 tag, mode_t absent) {
    const std::optional<qsizetype> at = aclEntry(acl, tag);
    return at ? qFromLittleEndian<quint16>(acl.constData() + *at + 2) & 7 : absent;
}

// The ACL with an entry of its own for `user`, giving `permissions`.
QByteArray withUser(QByteArray acl, uid_t user, mode_t permissions) {
    qsizetype at = 4;
    for (; at + 8 <= acl.size(); at += 8) {
        const quint16 tag = qFromLittleEndian<quint16>(acl.constData() + at);
        const quint32 id = qFromLittleEndian<quint32>(acl.constData() + at + 4);
        if (tag == kAclUser && id == user) {
            qToLittleEndian<quint16>(quint16(permissions), acl.data() + at + 2);
            return acl;
        }
        if (tag > kAclUser || (tag == kAclUser && id > user)) break;
    }
    char entry[8];
    qToLittleEndian<quint16>(kAclUser, entry);
    qToLittleEndian<quint16>(quint16(permissions), entry + 2);
    qToLittleEndian<quint32>(quint32(user), entry + 4);
    return acl.insert(at, entry, 8);
}

// What the old file gives its own group, as a mode's group bits: under an
// ACL those bits are the mask, and the group has what both its entry and
// the mask allow.
mode_t owningGroupBits(const OldFile& old) {
    if (old.acl.isEmpty()) return old.status.st_mode & 070;
    return (aclPermissions(old.acl, kAclOwningGroup, 0) & aclPermissions(old.acl, kAclMask, 7))
           << 3;
}

// Whether a file just made with `mode` is open to nobody the old one was
// not: its group bits reach the old file's group, and no default ACL of the
// folder gave it entries of its own. Without group bits even an ACL's
// entries give nothing.
bool bornNoMoreOpen(int fd, const OldFile& old, mode_t mode) {
    if (!(mode & 070)) return true;
    struct stat now = {};
    if (::fstat(fd, &now) != 0 || now.st_gid != old.status.st_gid) return false;
    const QByteArray acl = aclOf(fd);
    return acl.isEmpty() || acl == old.acl;
}

constexpr char kDefaultAcl[] = "system.posix_acl_default";

// Whether a file made in the folder now is born in the old file's group,
// with no entries of its own from a default ACL of the folder: a file
// others may open by its name is made with group bits only then, since it
// is open from the moment it is made. A folder whose ACL cannot be told
// is taken to have one.
bool bornInOldGroup(int folder, const QByteArray& folderPath, const OldFile& old) {
    struct stat status = {};
    if (::fstat(folder, &status) != 0) return false;
    const gid_t group = (status.st_mode & S_ISGID) ? status.st_gid : ::getegid();
    if (group != old.status.st_gid) return false;
    return ::getxattr(folderPath.constData(), kDefaultAcl, nullptr, 0) < 0 &&
           (errno == ENODATA || errno == ENOTSUP);
}

// The new file, made by `make(mode)` no more open than the old one from its
// first moment on, since whoever opens a file then reads all written after;
// a file where modes cannot be set ends so. Group bits go only to a file
// that `mayHaveGroupBits`; one born open to others all the same is let go
// before anything is written in it and made again without them. A new file
// gets what any new file gets.
template <typename Make, typename LetGo>
int makeNoMoreOpen(const OldFile* old, bool mayHaveGroupBits, Make make, LetGo letGo) {
    if (!old) return make(0666);
    const mode_t mode =
        (old->status.st_mode & 0707) | (mayHaveGroupBits ? owningGroupBits(*old) : 0);
    const int fd = make(mode);
    if (fd < 0 || bornNoMoreOpen(fd, *old, mode)) return fd;
    letGo(fd);
    return make(mode & ~mode_t(070));
}

// Which of the old file's owner and group the new file has.
struct Given {
    bool owner = false;
    bool group = false;
};

// Gives the new file the old one's owner and group, each only where it
// differs and as far as allowed: a user may give the file a group of theirs
// but not another owner, and some file systems have no owners at all.
Given giveOwner(int fd, const struct stat& old) {
    struct stat now = {};
    if (::fstat(fd, &now) != 0) return {};
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
        (void)!::fchown(fd, uid_t(-1), old.st_gid);
    if (::fstat(fd, &now) != 0) return {};
    return {now.st_uid == old.st_uid, now.st_gid == old.st_gid};
}

// The old file's ACL as the new file's. Outside the old group, the entry
// for the owning group gives nothing; under another owner, the old owner
// keeps an entry of its own with the rights it had (within the mask), so
// that users who share a file through its ACL can each go on saving it.
QByteArray aclFor(const OldFile& old, Given given) {
    QByteArray acl = old.acl;
    if (!given.group) {
        if (const std::optional<qsizetype> at = aclEntry(acl, kAclOwningGroup))
            qToLittleEndian<quint16>(0, acl.data() + *at + 2);
    }
    if (!given.owner) {
        const mode_t owner = aclPermissions(acl, kAclOwner, (old.status.st_mode >> 6) & 7);
        acl = withUser(acl, old.status.st_uid, owner & aclPermissions(acl, kAclMask, 7));
    }
    return acl;
}

// The ACL the new file ends with: the old file's, none, or one it was born
// with that could not be taken away.
enum class Acl { Old, None, Other };

// Copies the old file's extended attributes, as far as the file system and
// the user allow. Outside the old group the other system attributes (a
// network file system's own ACL), which could give that group rights, are
// left behind.
Acl copyAttributes(int fd, const OldFile& old, Given given) {
    for (const auto& [name, value] : old.attributes) {
        if (given.group || !name.startsWith("system."))
            (void)::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0);
    }
    if (!old.acl.isEmpty()) {
        const QByteArray acl = aclFor(old, given);
        if (::fsetxattr(fd, kAccessAcl, acl.constData(), size_t(acl.size()), 0) == 0)
            return Acl::Old;
    }
    return aclOf(fd).isEmpty() || ::fremovexattr(fd, kAccessAcl) == 0 ? Acl::None : Acl::Other;
}

// Gives the new file the old one's mode as far as that opens it to nobody
// else. Outside the old group the group bits go, unless they are the mask
// of the old file's ACL (whose named entries keep their rights); under an
// ACL the file was born with they go too.
void giveMode(int fd, const OldFile& old, bool groupGiven, Acl acl) {
    mode_t mode = old.status.st_mode & 07777;
    if (acl != Acl::Old)
        mode = (mode & ~mode_t(070)) | (groupGiven && acl == Acl::None ? owningGroupBits(old) : 0);
    if (!groupGiven) mode &= ~mode_t(S_ISGID);
    struct stat now = {};
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) != mode) (void)!::fchmod(fd, mode);
}

// The new file takes after the old one before anything is written in it.
// None of it is worth failing a save for. The owner goes first, since
// changing it clears set-id bits of the mode, and the mode last, since an
// ACL sets the mode's bits.
void takeOver(int fd, const OldFile& old) {
    const Given given = giveOwner(fd, old.status);
    giveMode(fd, old, given.group, copyAttributes(fd, old, given));
}

// The new file, written and complete, takes the target's name; the folder
// then keeps the new name through a power cut.
bool putInPlace(int folder, const Place& place, const QByteArray& name, FileUse use) {
    if (::renameat(folder, name.constData(), folder, place.name.constData()) != 0) {
        ::unlinkat(folder, name.constData(), 0);
        return false;
    }
    // Some file systems cannot sync a folder at all (EINVAL, EBADF for one
    // that may only be entered); only a failing disk fails the save.
    return use == FileUse::Scratch || ::fsync(folder) == 0 || errno != EIO;
}

// Writes the file with no name first, where the file system offers that: a
// crash then leaves nothing behind. Nothing when it does not (some network
// and FUSE file systems) or the file cannot be given a name after, and the
// caller writes under a hidden name.
std::optional<bool> writeUnnamed(int folder, const Place& place, const OldFile* old,
                                 const std::function<bool(QIODevice&)>& write, FileUse use) {
    // No one can open a file that has no name.
    Fd fd(makeNoMoreOpen(
        old, true,
        [&](mode_t mode) { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); },
        [](int unnamed) { ::close(unnamed); }));
    if (fd.get() < 0) return std::nullopt;
    if (old) takeOver(fd.get(), *old);
    if (!fill(fd.get(), write)) return false;
    if (use == FileUse::Kept && ::fsync(fd.get()) != 0) return false;
    QByteArray name;
    if (!linkHidden(folder, fd.get(), name)) return std::nullopt;
    if (!fd.close()) {
        ::unlinkat(folder, name.constData(), 0);
        return false;
    }
    return putInPlace(folder, place, name, use);
}

bool writeHidden(int folder, const Place& place, const OldFile* old,
                 const std::function<bool(QIODevice&)>& write, FileUse use) {
    QByteArray name;
    Fd fd(makeNoMoreOpen(
        old, old && bornInOldGroup(folder, place.folder, *old),
        [&](mode_t mode) { return createHidden(folder, mode, name); },
        [&](int hidden) {
            ::unlinkat(folder, name.constData(), 0);
            ::close(hidden);
        }));
    if (fd.get() < 0) return false;
    if (old) takeOver(fd.get(), *old);
    const bool written =
        fill(fd.get(), write) && (use == FileUse::Scratch || ::fsync(fd.get()) == 0);
    if (fd.close() && written) return putInPlace(folder, place, name, use);
    ::unlinkat(folder, name.constData(), 0);
    return false;
}
} // namespace

bool writeFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write,
                    FileUse use) {
    if (path.isEmpty()) return false;
    const QByteArray target = QFile::encodeName(path);
    const Place place = placeOf(target);
    if (place.name.isEmpty()) return false;
    struct stat status = {};
    const bool replacesFile = ::lstat(target.constData(), &status) == 0 && S_ISREG(status.st_mode);
    if (replacesFile && ::access(target.constData(), W_OK) != 0) return false;

    const Fd folder(openFolder(place.folder));
    if (folder.get() < 0) return false;
    const std::optional<OldFile> old =
        replacesFile ? std::optional(oldFileAt(target, status)) : std::nullopt;
    const OldFile* kept = old ? &*old : nullptr;
    if (const std::optional<bool> written = writeUnnamed(folder.get(), place, kept, write, use))
        return *written;
    return writeHidden(folder.get(), place, kept, write, use);
}
