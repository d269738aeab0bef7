#include "platform/WholeFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

// A new, empty file beside `path` that nothing else names; -1 when none can
// be made. Its permissions are the ones a new file gets.
int createBeside(const QByteArray& path, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Fills the open file and brings it to the disk.
bool fill(int fd, const std::function<bool(QIODevice&)>& write) {
    CheckedFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return false;
    const bool written = write(file) && file.intact();
    file.close();
    return written && ::fsync(fd) == 0;
}
} // namespace

bool writeFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write) {
    if (path.isEmpty()) return false;
    const QByteArray target = QFile::encodeName(path);
    struct stat old = {};
    const bool replacesFile = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacesFile && ::access(target.constData(), W_OK) != 0) return false;

    QByteArray temporary;
    const int fd = createBeside(target, temporary);
    if (fd < 0) return false;
    bool written = (!replacesFile || ::fchmod(fd, old.st_mode & 07777) == 0) && fill(fd, write);
    written = ::close(fd) == 0 && written;
    // Renaming replaces the name itself, a link included.
    if (written && ::rename(temporary.constData(), target.constData()) == 0) return true;
    ::unlink(temporary.constData());
    return false;
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
