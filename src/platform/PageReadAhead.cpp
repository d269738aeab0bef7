#include "platform/PageReadAhead.h"

#include "platform/FileNames.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>

namespace {
// What tells a file's content has changed since it was read.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& file) {
    const QFileInfo info(file);
    return {info.size(), info.lastModified()};
}

// PDF pages come from a document object that is kept to the window's
// thread; they are small at 72 dpi anyway.
bool readableAhead(const QString& file) {
    return fileExtension(QFileInfo(file).fileName()).compare(u"pdf", Qt::CaseInsensitive) != 0;
}
} // namespace

// Shared by the holder and the worker that decodes it: a page dropped while
// its decoding runs is freed by the worker when it ends.
struct PageReadAhead::Entry {
    QMutex mutex;
    QWaitCondition done;
    bool finished = false;
    FileStamp stamp;
    OpenedPicture picture;
};

PageReadAhead::PageReadAhead() = default;

PageReadAhead::~PageReadAhead() = default;

std::shared_ptr<PageReadAhead::Entry> PageReadAhead::start(const QString& file) {
    auto entry = std::make_shared<Entry>();
    entry->stamp = stampOf(file);
    QThreadPool::globalInstance()->start([entry, file] {
        OpenedPicture picture = OpenPagePicture(file);
        const QMutexLocker locker(&entry->mutex);
        entry->picture = std::move(picture);
        entry->finished = true;
        entry->done.wakeAll();
    });
    return entry;
}

void PageReadAhead::keep(const QStringList& files) {
    QHash<QString, std::shared_ptr<Entry>> kept;
    if (const auto last = mEntries.constFind(mLastOpened); last != mEntries.cend())
        kept.insert(mLastOpened, *last);
    for (const QString& file : files) {
        if (file.isEmpty() || kept.contains(file) || !readableAhead(file)) continue;
        const auto held = mEntries.constFind(file);
        kept.insert(file, held != mEntries.cend() ? *held : start(file));
    }
    mEntries = std::move(kept);
    mNamed = files;
}

void PageReadAhead::clear() {
    mEntries.clear();
    mNamed.clear();
    mLastOpened.clear();
}

OpenedPicture PageReadAhead::open(const QString& file) {
    OpenedPicture picture;
    bool found = false;
    if (const auto held = mEntries.constFind(file); held != mEntries.cend()) {
        Entry& entry = **held;
        QMutexLocker locker(&entry.mutex);
        while (!entry.finished)
            entry.done.wait(&entry.mutex);
        if (entry.stamp == stampOf(file)) {
            picture = entry.picture;
            found = true;
        }
    }
    if (!found) picture = OpenPagePicture(file);
    // Held now: this page, the one opened before (a step back returns to
    // it) and the pages last named.
    QHash<QString, std::shared_ptr<Entry>> kept;
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it)
        if (it.key() != file && (it.key() == mLastOpened || mNamed.contains(it.key())))
            kept.insert(it.key(), it.value());
    mEntries = std::move(kept);
    mLastOpened.clear();
    if (picture.outcome == OpenedPicture::Outcome::Opened) {
        auto entry = std::make_shared<Entry>();
        entry->stamp = stampOf(file);
        entry->picture = picture;
        entry->finished = true;
        mEntries.insert(file, entry);
        mLastOpened = file;
    }
    return picture;
}

int PageReadAhead::held() const {
    return int(mEntries.size());
}
