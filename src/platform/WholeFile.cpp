#include "platform/WholeFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// A new, empty, hidden file in the folder; -1 when none can be made. Its
// permissions are the ones a new file gets.
int createHidden(int folder, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = hiddenName();
        const int fd = ::openat(folder, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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

// Gives the new file the old one's owner, group and mode, each only where it
// differs and as far as allowed: a user may give the file a group of theirs
// but not another owner, and some file systems have no owners or modes at
// all. None of it is worth failing a save for. The owner goes first, since
// changing it clears set-id bits of the mode.
void copyOwnerAndMode(int fd, const struct stat& old) {
    struct stat now = {};
    if (::fstat(fd, &now) != 0) return;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
        (void)!::fchown(fd, uid_t(-1), old.st_gid);
    if ((now.st_mode & 07777) != (old.st_mode & 07777)) (void)!::fchmod(fd, old.st_mode & 07777);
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
std::optional<bool> writeUnnamed(int folder, const Place& place, const struct stat* old,
                                 const std::function<bool(QIODevice&)>& write, FileUse use) {
    Fd fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0) return std::nullopt;
    if (old) copyOwnerAndMode(fd.get(), *old);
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

bool writeHidden(int folder, const Place& place, const struct stat* old,
                 const std::function<bool(QIODevice&)>& write, FileUse use) {
    QByteArray name;
    Fd fd(createHidden(folder, name));
    if (fd.get() < 0) return false;
    // A private file's new text is never readable by others, even part way.
    if (old) copyOwnerAndMode(fd.get(), *old);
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
    struct stat old = {};
    const bool replacesFile = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacesFile && ::access(target.constData(), W_OK) != 0) return false;

    const Fd folder(openFolder(place.folder));
    if (folder.get() < 0) return false;
    const struct stat* kept = replacesFile ? &old : nullptr;
    if (const std::optional<bool> written = writeUnnamed(folder.get(), place, kept, write, use))
        return *written;
    return writeHidden(folder.get(), place, kept, write, use);
}
