#include "platform/PageReadAhead.h"

#include "platform/FileNames.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <unistd.h>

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

// What the page of a file takes once decoded to 32 bits, from its header
// alone; -1 when the header does not tell or claims more than a page.
qint64 decodedBytes(const QString& file) {
    const QSize size = QImageReader(file).size();
    if (!IsAcceptedPageSize(size)) return -1;
    return qint64(size.width()) * size.height() * 4;
}

qint64 physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return -1;
    return qint64(pages) * pageSize;
}
} // namespace

// Shared by the holder and the worker that decodes it: a page dropped while
// its decoding runs is freed by the worker when it ends.
struct PageReadAhead::Entry {
    QMutex mutex;
    QWaitCondition done;
    bool finished = false;
    // Cleared when the page is dropped: a decoding not begun yet is skipped.
    std::atomic<bool> wanted = true;
    qint64 bytes = 0;
    FileStamp stamp;
    OpenedPicture picture;
};

qint64 PageReadAhead::defaultBudget() {
    constexpr qint64 cap = qint64(1) << 30;
    const qint64 memory = physicalMemoryBytes();
    return memory > 0 ? std::min(cap, memory / 8) : cap;
}

PageReadAhead::PageReadAhead(qint64 budgetBytes)
    : mBudget(budgetBytes) {
}

PageReadAhead::~PageReadAhead() {
    for (const auto& entry : std::as_const(mEntries))
        entry->wanted = false;
}

std::shared_ptr<PageReadAhead::Entry> PageReadAhead::start(const QString& file, qint64 bytes) {
    auto entry = std::make_shared<Entry>();
    entry->stamp = stampOf(file);
    entry->bytes = bytes;
    QThreadPool::globalInstance()->start([entry, file] {
        OpenedPicture picture;
        if (entry->wanted) picture = OpenPagePicture(file);
        const QMutexLocker locker(&entry->mutex);
        entry->picture = std::move(picture);
        entry->finished = true;
        entry->done.wakeAll();
    });
    return entry;
}

void PageReadAhead::drop(const std::shared_ptr<Entry>& entry) {
    entry->wanted = false;
    const QMutexLocker locker(&entry->mutex);
    if (!entry->finished) mDropped.append(entry);
}

qint64 PageReadAhead::stillDecodingBytes() {
    qint64 bytes = 0;
    mDropped.removeIf([&bytes](const std::weak_ptr<Entry>& dropped) {
        const std::shared_ptr<Entry> entry = dropped.lock();
        if (entry) bytes += entry->bytes;
        return !entry;
    });
    return bytes;
}

void PageReadAhead::keep(const QStringList& files) {
    QHash<QString, std::shared_ptr<Entry>> kept;
    if (const auto last = mEntries.constFind(mLastOpened); last != mEntries.cend())
        kept.insert(mLastOpened, *last);
    // Counted before anything is decoded: what is held on and what a page
    // dropped earlier still takes while its decoding ends.
    qint64 taken = stillDecodingBytes();
    QList<std::pair<QString, qint64>> toDecode;
    for (const QString& file : files) {
        if (file.isEmpty() || kept.contains(file) || !readableAhead(file)) continue;
        const auto held = mEntries.constFind(file);
        const qint64 bytes = held != mEntries.cend() ? (*held)->bytes : decodedBytes(file);
        if (bytes < 0 || taken + bytes > mBudget) continue;
        taken += bytes;
        if (held != mEntries.cend())
            kept.insert(file, *held);
        else
            toDecode.append({file, bytes});
    }
    // The pages let go are freed before the next ones are decoded, so the
    // two never take memory together.
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it)
        if (!kept.contains(it.key())) drop(it.value());
    mEntries = std::move(kept);
    for (const auto& [file, bytes] : toDecode)
        mEntries.insert(file, start(file, bytes));
    mNamed = files;
}

void PageReadAhead::clear() {
    for (const auto& entry : std::as_const(mEntries))
        drop(entry);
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
        entry->bytes = picture.image.sizeInBytes();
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

bool PageReadAhead::holds(const QString& file) const {
    return mEntries.contains(file);
}
