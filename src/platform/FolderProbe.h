#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Which file-system entry a name reaches, and what a folder really is,
// whatever mount it is seen through: the same folder may be reached as
// another device (a FUSE view, a share mounted twice), and a folder on a
// FAT stick or a network share may take "p1.png" for "P1.PNG".

// A file-system entry: its device and inode.
struct EntryId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const EntryId&) const = default;
};

inline size_t qHash(const EntryId& id, size_t seed = 0) {
    return qHashMulti(seed, id.device, id.inode);
}

// The entry the path names itself, a link not followed; none when nothing
// is there.
std::optional<EntryId> entryIdOf(const QString& path);

// The entry the path reaches, links followed as the system follows them;
// none when nothing is there.
std::optional<EntryId> reachedEntryOf(const QString& path);

// Whether two paths reach the same file or folder through links or other
// spellings of the same path.
bool sameEntry(const QString& a, const QString& b);

// The names a path is reached by: the path itself, its folder given as the
// system finds it (links and ".." resolved in the order they come), then,
// while the name is a link, the name it holds, read as the system reads
// it: a relative one from the folder the link really lies in. Each name
// lies in a folder given without links, but for a first one whose folder
// is not there, which stays as given.
QStringList linkChainOf(const QString& path);

// Whether the folder `other` is the folder `folder` seen through any
// mount: a new file made in `folder` shows in `other`. The file has a
// hidden name no one else uses and is gone when this returns; false when
// it cannot be made.
bool showsInOther(const QString& folder, const QString& other);

// Whether the folder takes a name for another that differs only by case,
// as a FAT stick or a network share does; false when that cannot be told.
bool foldsCase(const QString& folder);
