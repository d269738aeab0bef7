#include "platform/FolderProbe.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The status of the entry the path names, a link not followed.
std::optional<struct stat> statusOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return status;
}

// Makes a new empty file of a hidden name no one else uses in the folder,
// hands its name (all small letters and digits after the dot) to `look`,
// and removes it again. False when the file cannot be made.
bool withProbeFile(const QString& folder, const std::function<bool(const QString&)>& look) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name =
            QStringLiteral(".folivant-probe-%1")
                .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        ::close(fd);
        const bool seen = look(name);
        ::unlink(path.constData());
        return seen;
    }
    return false;
}
} // namespace

std::optional<EntryId> entryIdOf(const QString& path) {
    const std::optional<struct stat> status = statusOf(path);
    if (!status) return std::nullopt;
    return EntryId{quint64(status->st_dev), quint64(status->st_ino)};
}

bool sameEntry(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool showsInOther(const QString& folder, const QString& other) {
    return withProbeFile(folder, [&](const QString& name) {
        return statusOf(QDir(other).filePath(name)).has_value();
    });
}

bool foldsCase(const QString& folder) {
    // Asks for the name by a spelling no one made; on some mounts the same
    // file answers with another inode under each spelling.
    return withProbeFile(folder, [&](const QString& name) {
        return statusOf(QDir(folder).filePath(name.toUpper())).has_value();
    });
}
