#pragma once

#include "platform/PageMemory.h"
#include "platform/PagePicture.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Page pictures decoded ahead on worker threads: the pages a reader is likely
// to turn to next, so the step to one of them shows it at once. Memory stays
// bounded: the page last opened (which its viewer holds anyway) and the pages
// last named are held, nothing else, and those named only while what they
// take stays within a budget. A decoding is counted at its peak (as
// decodingPeakBytes tells it) for as long as it runs, also when its page was
// dropped meanwhile. A page whose file changed since it was decoded is read
// again.
class PageReadAhead {
public:
    // What the pages held ahead may take beyond the page last opened: 1 GiB,
    // or an eighth of the memory the process may have where that is less
    // (the least of the machine's memory and the limits set on the process).
    static qint64 budgetFor(const MemoryLimits& limits);
    static qint64 defaultBudget();

    explicit PageReadAhead(qint64 budgetBytes = defaultBudget());
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // Holds the pages of these files besides the page last opened, starting
    // to decode those not held yet, and drops every other page. The files
    // come in the order they are wanted: each is taken while its page, at
    // the peak its header tells, still fits in the budget, and a page whose
    // peak cannot be told is not read ahead. The page last opened stays even
    // when no other is named (a folder of one page): showing it again never
    // decodes it again. Where running short kills, a worker decodes its page
    // only where the peak fits in the room left beside the decodings under
    // way, claiming it until it ends (RoomClaim); a page that does not fit
    // is held refused, to be decoded when it is opened.
    void keep(const QStringList& files);
    // Drops every page held, the page last opened included.
    void clear();
    // Drops every page held, as clear does, and waits for the decodings
    // under way to end: the memory of every page it let go is free on
    // return, but for what a caller still holds of a page it opened.
    void releaseAll();
    // The page of the file as OpenPagePicture gives it: taken from what is
    // held (waiting for a decoding under way) or opened now. Before it is
    // opened now, the pages that no longer fit in the budget beside the page
    // last opened and what the decoding takes beyond the page it gives are
    // let go, so the decoding never adds to them. It stays held as the page
    // last opened. A page read ahead that wanted memory is opened again.
    OpenedPicture open(const QString& file);
    // releaseAll for every read-ahead of the program: what a task that
    // needs the memory (an export) lets go of before it begins.
    static void releaseEvery();
    // How many pages are held or being decoded.
    int held() const;
    // Whether the page of this file is held or being decoded.
    bool holds(const QString& file) const;
    // Whether open gives the page of this file from what is held, decoding
    // nothing: a decoding of it under way is waited for, and a page refused
    // there for want of memory, or whose file changed since, is decoded
    // again.
    bool holdsDecoded(const QString& file);
    // Run, when set, by each worker between its decoding and the storing of
    // what it gave (false), and once it has told its end (true) while it
    // still holds what it shares with the holder: tests keep a worker at
    // either step.
    static inline std::function<void(bool ended)> workerStepForTest;

private:
    struct Entry;
    // What decoding the page of a file takes beyond the 32-bit page it
    // gives; 0 when its header does not tell.
    static qint64 onDemandBytes(const QString& file);
    // The page of this file as it was read ahead, once its decoding has
    // ended; none where it is not held, was refused for want of memory or
    // its file changed since.
    std::optional<OpenedPicture> decodedAhead(const QString& file);
    std::shared_ptr<Entry> start(const QString& file, qint64 bytes);
    void drop(const std::shared_ptr<Entry>& entry);
    qint64 stillDecodingBytes();
    void waitForDropped();
    // Keeps the page last opened and, in the order named, the named files
    // that fit in what is left of the budget after `taken` and the
    // decodings of pages let go, dropping every other page; gives the named
    // files fitting that are not held yet.
    QList<std::pair<QString, qint64>> fitInBudget(const QStringList& files, qint64 taken);
    // Every read-ahead alive, for releaseEvery; all live on the thread of
    // the windows.
    static inline QList<PageReadAhead*> sAlive;
    qint64 mBudget;
    QHash<QString, std::shared_ptr<Entry>> mEntries;
    // Pages dropped while their decoding ran: their memory is taken until
    // the decoding ends.
    QList<std::weak_ptr<Entry>> mDropped;
    QString mLastOpened;
    QStringList mNamed;
};

// The way a reader goes through the rows of a folder, told by the rows shown
// one after another: forward until a move says otherwise. A move the same
// way as the move before it (or the first move) sets it; a single move
// against it is a look back, from which a reader comparing two pages
// returns, and leaves it as it was: the page just left then comes first.
class ReadingWay {
public:
    // The row now shown; the same row shown again changes nothing.
    void shown(int row);
    // The rows beside the row shown in a list of `count` rows, the one in
    // the way of travel first.
    QList<int> rowsAround(int count) const;

private:
    int mRow = -1;
    bool mForward = true;
    std::optional<bool> mLastMoveForward;
};
