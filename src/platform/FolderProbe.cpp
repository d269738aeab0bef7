#include "platform/FolderProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How many links the system follows in one lookup before it gives up.
constexpr qsizetype kMostLinks = 40;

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

// What the link holds, as it stands; none when the name is not a link.
std::optional<QString> linkText(const QString& link) {
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length =
        ::readlink(QFile::encodeName(link).constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size()) return std::nullopt;
    text.truncate(length);
    return QFile::decodeName(text);
}

// The folder the system finds for a path, links and ".." resolved in the
// order they come; empty when it finds none.
QString realFolder(const QString& path) {
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real) return {};
    const QString folder = QFile::decodeName(real);
    std::free(real);
    return folder;
}

// The path with its folder part resolved as the system resolves it, then
// its last part as it stands; empty when that folder is not there.
QString inRealFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString last = path.mid(slash + 1);
    if (last.isEmpty() || last == u"." || last == u"..") return realFolder(path);
    const QString folder = realFolder(slash < 0    ? QStringLiteral(".")
                                      : slash == 0 ? QStringLiteral("/")
                                                   : path.left(slash));
    if (folder.isEmpty()) return {};
    return folder.endsWith(u'/') ? folder + last : folder + u'/' + last;
}

// The name a link holding `text` leads to, read from the link's own folder
// when relative; empty when its folder is not there.
QString nameLinkLeadsTo(const QString& link, const QString& text) {
    return inRealFolder(text.startsWith(u'/') ? text : QFileInfo(link).path() + u'/' + text);
}
} // namespace

std::optional<EntryId> entryIdOf(const QString& path) {
    const std::optional<struct stat> status = statusOf(path);
    if (!status) return std::nullopt;
    return EntryId{quint64(status->st_dev), quint64(status->st_ino)};
}

std::optional<EntryId> reachedEntryOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return EntryId{quint64(status.st_dev), quint64(status.st_ino)};
}

bool sameEntry(const QString& a, const QString& b) {
    const std::optional<EntryId> first = reachedEntryOf(a);
    return first && first == reachedEntryOf(b);
}

QStringList linkChainOf(const QString& path) {
    // A ".." after a link climbs from where the link leads, not from where
    // the path's text seems to be.
    const QString first = inRealFolder(path);
    QStringList names{first.isEmpty() ? path : first};
    while (names.size() < kMostLinks) {
        const std::optional<QString> text = linkText(names.constLast());
        if (!text) break;
        const QString next = nameLinkLeadsTo(names.constLast(), *text);
        if (next.isEmpty()) break;
        names.append(next);
    }
    return names;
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
