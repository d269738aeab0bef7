#include "platform/PageReadAhead.h"

#include "platform/FileNames.h"
#include "platform/PageMemory.h"
#include "platform/PoolThreads.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>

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

// Shared by the holder and the worker that decodes it. The worker may hold
// it a while after its decoding ends, so the picture is freed by whichever
// of the two sees the page dropped, under the mutex: by the drop once the
// decoding has ended, by the worker before it tells its end otherwise.
struct PageReadAhead::Entry {
    QMutex mutex;
    QWaitCondition done;
    bool finished = false;
    // Cleared when the page is dropped: a decoding not begun yet is skipped.
    bool wanted = true;
    // The peak of its decoding while it runs, then what the page takes.
    std::atomic<qint64> bytes = 0;
    FileStamp stamp;
    OpenedPicture picture;
};

qint64 PageReadAhead::budgetFor(const MemoryLimits& limits) {
    constexpr qint64 cap = qint64(1) << 30;
    const qint64 memory = limits.least();
    return memory > 0 ? std::min(cap, memory / 8) : cap;
}

qint64 PageReadAhead::defaultBudget() {
    return budgetFor(currentMemoryLimits());
}

PageReadAhead::PageReadAhead(qint64 budgetBytes)
    : mBudget(budgetBytes) {
    sAlive.append(this);
}

PageReadAhead::~PageReadAhead() {
    sAlive.removeOne(this);
    clear();
}

void PageReadAhead::releaseEvery() {
    for (PageReadAhead* readAhead : std::as_const(sAlive))
        readAhead->releaseAll();
}

std::shared_ptr<PageReadAhead::Entry> PageReadAhead::start(const QString& file, qint64 bytes) {
    auto entry = std::make_shared<Entry>();
    entry->stamp = stampOf(file);
    entry->bytes = bytes;
    handToPool(QThreadPool::globalInstance(), [entry, file, bytes] {
        OpenedPicture picture;
        bool wanted = false;
        {
            const QMutexLocker locker(&entry->mutex);
            wanted = entry->wanted;
        }
        {
            // Where running short kills, a page read ahead is only a guess:
            // it waits to be asked for, when what is held can make room for
            // it. The room is claimed until the page is decoded, so a
            // decoding beside this one never counts on it too.
            RoomClaim room;
            if (wanted && !room.claim(bytes))
                picture.outcome = OpenedPicture::Outcome::NoMemory;
            else if (wanted)
                picture = OpenPagePicture(file);
            if (workerStepForTest) workerStepForTest(false);
        }
        {
            const QMutexLocker locker(&entry->mutex);
            // A page let go meanwhile is freed before its end is told, so
            // what waits for that end finds its memory free.
            if (!entry->wanted) picture = OpenedPicture();
            entry->bytes = picture.image.sizeInBytes();
            entry->picture = std::move(picture);
            entry->finished = true;
            entry->done.wakeAll();
        }
        if (workerStepForTest) workerStepForTest(true);
    });
    return entry;
}

void PageReadAhead::drop(const std::shared_ptr<Entry>& entry) {
    const QMutexLocker locker(&entry->mutex);
    entry->wanted = false;
    entry->picture = OpenedPicture();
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

void PageReadAhead::waitForDropped() {
    for (const std::weak_ptr<Entry>& dropped : std::as_const(mDropped)) {
        const std::shared_ptr<Entry> entry = dropped.lock();
        if (!entry) continue;
        QMutexLocker locker(&entry->mutex);
        while (!entry->finished)
            entry->done.wait(&entry->mutex);
    }
    mDropped.clear();
}

QList<std::pair<QString, qint64>> PageReadAhead::fitInBudget(const QStringList& files,
                                                             qint64 taken) {
    const qint64 alreadyDecoding = stillDecodingBytes();
    taken += alreadyDecoding;
    QHash<QString, std::shared_ptr<Entry>> kept;
    if (const auto last = mEntries.constFind(mLastOpened); last != mEntries.cend())
        kept.insert(mLastOpened, *last);
    QList<std::pair<QString, qint64>> toDecode;
    for (const QString& file : files) {
        if (file.isEmpty() || kept.contains(file) || !readableAhead(file)) continue;
        const auto held = mEntries.constFind(file);
        const qint64 bytes =
            held != mEntries.cend() ? (*held)->bytes.load() : decodingPeakBytes(file);
        if (bytes < 0 || taken + bytes > mBudget) continue;
        taken += bytes;
        if (held != mEntries.cend())
            kept.insert(file, *held);
        else
            toDecode.append({file, bytes});
    }
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it)
        if (!kept.contains(it.key())) drop(it.value());
    mEntries = std::move(kept);
    // A page just let go whose decoding is under way keeps its memory until
    // that ends: the pages not begun yet wait for a later turn if they would
    // pass the budget beside it.
    taken += stillDecodingBytes() - alreadyDecoding;
    while (!toDecode.isEmpty() && taken > mBudget)
        taken -= toDecode.takeLast().second;
    return toDecode;
}

void PageReadAhead::keep(const QStringList& files) {
    // The page last opened is the page shown, outside the budget. What a
    // page dropped earlier still takes while its decoding ends is counted,
    // and the pages let go are freed before the next ones are decoded, so
    // the two never take memory together.
    // Without a pool thread that runs, a decoding handed to the pool would
    // never end: the pages are opened when asked for.
    const QList<std::pair<QString, qint64>> toDecode =
        fitInBudget(poolThreadsRun() ? files : QStringList(), 0);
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

void PageReadAhead::releaseAll() {
    clear();
    waitForDropped();
}

std::optional<OpenedPicture> PageReadAhead::decodedAhead(const QString& file) {
    const auto held = mEntries.constFind(file);
    if (held == mEntries.cend()) return std::nullopt;
    Entry& entry = **held;
    QMutexLocker locker(&entry.mutex);
    while (!entry.finished)
        entry.done.wait(&entry.mutex);
    // A page refused for want of memory is decoded again: the room it
    // lacked beside other decodings may be there now.
    if (entry.stamp != stampOf(file) || entry.picture.outcome == OpenedPicture::Outcome::NoMemory)
        return std::nullopt;
    return entry.picture;
}

bool PageReadAhead::holdsDecoded(const QString& file) {
    return decodedAhead(file).has_value();
}

OpenedPicture PageReadAhead::open(const QString& file) {
    OpenedPicture picture;
    if (const std::optional<OpenedPicture> ahead = decodedAhead(file)) {
        picture = *ahead;
    } else {
        // Until this page is shown, the page last opened is shown too, and
        // this page's decoding takes more than the page it gives, which is
        // the page shown afterwards: what is held beside the two must leave
        // room for both, and decodings of pages let go that would still
        // pass the budget end before this one starts.
        const auto last = mEntries.constFind(mLastOpened);
        const qint64 shown = last != mEntries.cend() ? (*last)->bytes.load() : 0;
        const qint64 beyondItsPage = onDemandBytes(file);
        QStringList named = mNamed;
        named.removeAll(file);
        fitInBudget(named, shown + beyondItsPage);
        qint64 taken = stillDecodingBytes() + beyondItsPage;
        for (const auto& entry : std::as_const(mEntries))
            taken += entry->bytes;
        if (taken > mBudget) waitForDropped();
        picture = OpenPagePicture(file);
    }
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

qint64 PageReadAhead::onDemandBytes(const QString& file) {
    const qint64 peak = decodingPeakBytes(file);
    const QSize size = QImageReader(file).size();
    return peak > 0 ? std::max<qint64>(0, peak - qint64(size.width()) * size.height() * 4) : 0;
}

void ReadingWay::shown(int row) {
    if (row == mRow) return;
    if (mRow >= 0 && row >= 0) {
        const bool forward = row > mRow;
        if (!mLastMoveForward || *mLastMoveForward == forward) mForward = forward;
        mLastMoveForward = forward;
    }
    mRow = row;
}

QList<int> ReadingWay::rowsAround(int count) const {
    QList<int> rows;
    if (mRow < 0) return rows;
    for (const int next : {mForward ? mRow + 1 : mRow - 1, mForward ? mRow - 1 : mRow + 1})
        if (next >= 0 && next < count) rows << next;
    return rows;
}
