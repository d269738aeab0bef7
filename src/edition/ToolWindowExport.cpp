// The export of marked pages. Pages are read, drawn and written on worker
// threads, a few at a time; this window's thread keeps the progress bar and
// the messages, and takes the pages' outcomes in list order, so what is
// written and what is said, in what order, is what a page-by-page export
// would give.

#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "platform/FileNames.h"
#include "platform/FolderProbe.h"
#include "platform/InputBlocker.h"
#include "platform/PageMemory.h"
#include "platform/PagePicture.h"
#include "platform/PageReadAhead.h"
#include "platform/PictureWriters.h"
#include "platform/Platform.h"
#include "platform/PoolThreads.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {
// One page to export, named as the editor knows it; no source when the
// page is not in the image folder, and no name either for the rows without
// a page. A page known before the run to be refused is not even read.
struct PageJob {
    QString name;
    QString source;
    QString target;
    QStringList entries;
    bool refused = false;
};

// Pending until the page is done; Undone where the export stopped before
// the page could be done.
enum class PageOutcome {
    Pending,
    Undone,
    Written,
    NoPage,
    Missing,
    Unread,
    NoMemory,
    NoMemoryToWrite,
    NotWritten,
    Refused
};

// The names a page is reached by: its own in the image folder as the
// system reaches that folder, then, while the name is a link, the name the
// link leads to as the system follows it.
QList<QFileInfo> namesOfPage(const QString& page) {
    QList<QFileInfo> names;
    for (const QString& name : linkChainOf(page))
        names.append(QFileInfo(name));
    return names;
}

// Every name a page image is reached by: each item of the image folder and
// each name along its links.
QList<QFileInfo> namesOfPages(const QString& imageFolder) {
    QList<QFileInfo> names;
    const QDir folder(imageFolder);
    for (const QString& item :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.append(namesOfPage(folder.filePath(item)));
    return names;
}

// The entries of those names. A marked page never takes one of them, which
// a hard link or, on a case-insensitive disk, a name differing only by case
// can reach.
QSet<EntryId> entriesOf(const QList<QFileInfo>& names) {
    QSet<EntryId> entries;
    for (const QFileInfo& name : names) {
        if (const std::optional<EntryId> id = entryIdOf(name.absoluteFilePath()))
            entries.insert(*id);
    }
    return entries;
}

// What a page comes to that is known before it is read: there is no page,
// it is not in the image folder, or its name in the target is refused.
std::optional<PageOutcome> outcomeUnread(const PageJob& job) {
    if (job.source.isEmpty())
        return job.name.isEmpty() ? PageOutcome::NoPage : PageOutcome::Missing;
    if (job.refused) return PageOutcome::Refused;
    return std::nullopt;
}

PageOutcome exportPage(const PageJob& job, const ExportLabelStyle& style,
                       const QSet<EntryId>& pages) {
    if (const std::optional<PageOutcome> known = outcomeUnread(job)) return *known;
    OpenedPicture opened = ToolWindow::mImageOpen(job.source);
    if (opened.outcome == OpenedPicture::Outcome::NoMemory) return PageOutcome::NoMemory;
    QImage& pict = opened.image;
    if (pict.isNull()) return PageOutcome::Unread;
    ToolWindow::mImageDrawLineNum(pict, job.entries, style);
    // Looked at last, so what the name reaches is what the write would meet.
    const std::optional<EntryId> there = entryIdOf(job.target);
    if (there && pages.contains(*there)) return PageOutcome::Refused;
    if (ToolWindow::mImageSave(pict, job.target)) return PageOutcome::Written;
    // A writer that makes a copy first tells no failed allocation from a
    // failed disk: a copy that cannot be had now is what failed.
    return memoryCanBeHad(writingBytes(pict.size(), pict.hasAlphaChannel(), job.target))
               ? PageOutcome::NotWritten
               : PageOutcome::NoMemoryToWrite;
}

// Why a page of that outcome is left out; none when it is not, or when
// there was no page to leave out.
std::optional<LeftOut> leftOutFor(PageOutcome outcome) {
    switch (outcome) {
    case PageOutcome::Missing:
        return LeftOut::Missing;
    case PageOutcome::Unread:
        return LeftOut::Unread;
    case PageOutcome::NoMemory:
        return LeftOut::NoMemory;
    case PageOutcome::NoMemoryToWrite:
        return LeftOut::NoMemoryToWrite;
    case PageOutcome::NotWritten:
        return LeftOut::NotWritten;
    case PageOutcome::Refused:
        return LeftOut::NameTaken;
    case PageOutcome::Undone:
        return LeftOut::Undone;
    case PageOutcome::Pending:
    case PageOutcome::Written:
    case PageOutcome::NoPage:
        break;
    }
    return std::nullopt;
}

// What a page takes while it is exported. A page whose header does not
// tell (a PDF page, a damaged file) is counted as its reader's working
// memory: it is small, or fails at once.
qint64 peakOf(const PageJob& job) {
    if (job.source.isEmpty() || job.refused) return 0;
    return std::max(exportPeakBytes(job.source, job.target), ReaderWorkingBytes);
}

// Works through the pages on worker threads, and hands the outcomes to the
// calling thread in page order. Pages begin in list order, each once it
// fits, at its peak, beside the pages under way in `memory` (the memory the
// process may have beside the threads, -1 for no bound), and where running
// short kills (a control group) in what is left now. The room left is read
// once for each decision, and the page begins or waits on that one
// reading: read twice, a room that shrank in between would have a page
// begin beside others on the reading that kept it alone. A page that does
// not fit beside the pages under way waits for them to end. A page that
// does not fit even alone first has the page shown let go (`letGoOfShown`,
// run on the calling thread, answers the bytes freed); where running short
// kills, a page that still does not fit is not begun but left out for want
// of memory, and elsewhere it is tried, which fails safely. A page that
// wanted memory beside others is tried again alone, once the pages under
// way have ended and before any other begins; only then is it left out. A
// worker that cannot start leaves its pages to those that did, or to the
// calling thread. Once `stopAsked` answers true, no page begins any more:
// the pages under way are finished, and the others are Undone, unless what
// they come to is known without reading them.
class PageExporter {
public:
    PageExporter(const QList<PageJob>& jobs, const QList<qint64>& peaks,
                 const ExportLabelStyle& style, const QSet<EntryId>& pages, int workers,
                 qint64 memory, std::function<bool()> stopAsked,
                 std::function<qint64()> letGoOfShown)
        : mJobs(jobs)
        , mPeaks(peaks)
        , mStyle(style)
        , mPages(pages)
        , mStopAsked(std::move(stopAsked))
        , mLetGoOfShown(std::move(letGoOfShown))
        , mCaller(std::this_thread::get_id())
        , mMemory(memory)
        , mOutcomes(size_t(jobs.size()), PageOutcome::Pending)
        , mUnderWay(size_t(jobs.size()), false)
        , mBeside(size_t(jobs.size()), false)
        , mWorkers(threadsThatStart(workers, [this] { work(); })) {}

    ~PageExporter() {
        stop();
        for (std::thread& worker : mWorkers)
            worker.join();
    }

    // The outcome of page k, once known; meanwhile this thread goes on
    // painting its windows, or, without workers, works through the pages
    // itself. Once the export stopped, it waits only for a page under way.
    PageOutcome outcome(qsizetype k) {
        std::unique_lock lock(mMutex);
        while (mOutcomes[size_t(k)] == PageOutcome::Pending &&
               !(mStopped && !mUnderWay[size_t(k)])) {
            if (mWorkers.empty()) {
                if (!step(lock)) break;
            } else if (mLetGoAsked && !mLetGoDone) {
                letGoOfShown(lock);
                continue;
            } else {
                mDone.wait_for(lock, std::chrono::milliseconds(20));
            }
            lock.unlock();
            QCoreApplication::processEvents();
            if (mStopAsked()) stop();
            lock.lock();
        }
        if (mOutcomes[size_t(k)] != PageOutcome::Pending) return mOutcomes[size_t(k)];
        return outcomeUnread(mJobs.at(k)).value_or(PageOutcome::Undone);
    }

    // Whether the page shown was let go to make room.
    bool shownLetGo() {
        const std::lock_guard lock(mMutex);
        return mLetGoDone;
    }

private:
    void stop() {
        {
            const std::lock_guard lock(mMutex);
            mStopped = true;
        }
        mChanged.notify_all();
    }

    // One reading of the room for a page of that peak beside the pages
    // under way.
    struct Room {
        // In the memory the export has.
        bool inMemory = false;
        // In what may be taken without the program being killed for it.
        bool beforeKilled = false;
        bool fits() const { return inMemory && beforeKilled; }
    };

    Room roomFor(qint64 peak) const {
        const qint64 bytes = mTaken + peak;
        const auto& reader = ToolWindow::exportRoomReaderForTest;
        return {mMemory < 0 || bytes <= mMemory, reader ? reader(bytes) : fitsBeforeKilled(bytes)};
    }

    // Lets go of the page shown, once, on the calling thread: a worker asks
    // and waits for it. True when it was let go for this call, so the room
    // is to be read again.
    bool letGoOfShown(std::unique_lock<std::mutex>& lock) {
        if (mLetGoDone || !mLetGoOfShown) return false;
        if (std::this_thread::get_id() != mCaller) {
            mLetGoAsked = true;
            mDone.notify_all();
            mChanged.wait(lock, [this] { return mLetGoDone || mStopped; });
            return mLetGoDone;
        }
        lock.unlock();
        const qint64 freed = mLetGoOfShown();
        lock.lock();
        mLetGoDone = true;
        if (mMemory >= 0) mMemory += freed;
        mChanged.notify_all();
        return true;
    }

    // Exports page k with the lock given up meanwhile, `peak` counted as
    // taken while it runs.
    PageOutcome run(std::unique_lock<std::mutex>& lock, qsizetype k, qint64 peak) {
        if (mRunning > 0) {
            mBeside[size_t(k)] = true;
            for (size_t j = 0; j < mUnderWay.size(); ++j)
                if (mUnderWay[j]) mBeside[j] = true;
        }
        ++mRunning;
        mTaken += peak;
        mUnderWay[size_t(k)] = true;
        if (ToolWindow::exportPageBeginsForTest && !mJobs.at(k).source.isEmpty())
            ToolWindow::exportPageBeginsForTest(mRunning, mTaken, mMemory);
        lock.unlock();
        mChanged.notify_all();
        const PageOutcome done = exportPage(mJobs.at(k), mStyle, mPages);
        lock.lock();
        --mRunning;
        mTaken -= peak;
        mUnderWay[size_t(k)] = false;
        return done;
    }

    // Page k with no other under way, decided on `room`: the page shown let
    // go where the page does not fit beside it, and the room read again
    // then; not begun where running short kills and it does not fit even
    // so.
    void runAlone(std::unique_lock<std::mutex>& lock, qsizetype k, qint64 peak, Room room) {
        mAlone = true;
        if (!room.fits() && letGoOfShown(lock)) room = roomFor(peak);
        const PageOutcome done = mStopped            ? PageOutcome::Pending
                                 : room.beforeKilled ? run(lock, k, peak)
                                                     : PageOutcome::NoMemory;
        mAlone = false;
        settle(k, done);
    }

    void settle(qsizetype k, PageOutcome done) {
        mOutcomes[size_t(k)] = done;
        mDone.notify_all();
        mChanged.notify_all();
    }

    // Does the next thing there is to do; false when nothing is left for
    // this thread.
    bool step(std::unique_lock<std::mutex>& lock) {
        if (mStopped) return false;
        if (!mRetries.empty()) {
            // A page begun alone stays alone while the page shown is let go
            // for it.
            if (mRunning > 0 || mAlone) {
                mChanged.wait(lock);
                return true;
            }
            const qsizetype k = mRetries.front();
            mRetries.pop_front();
            runAlone(lock, k, mPeaks.at(k), roomFor(mPeaks.at(k)));
            return true;
        }
        if (mNext >= mJobs.size()) return false;
        const qsizetype k = mNext++;
        const qint64 peak = mPeaks.at(k);
        Room room;
        mChanged.wait(lock, [&] {
            if (mStopped) return true;
            if (mTurn != k || mAlone || !mRetries.empty()) return false;
            room = roomFor(peak);
            return mRunning == 0 || room.fits();
        });
        if (mStopped) return false;
        ++mTurn;
        if (!room.fits()) {
            runAlone(lock, k, peak, room);
            return true;
        }
        const PageOutcome done = run(lock, k, peak);
        const bool wantedMemory =
            done == PageOutcome::NoMemory || done == PageOutcome::NoMemoryToWrite;
        if (wantedMemory && mBeside[size_t(k)]) {
            mRetries.push_back(k);
            mChanged.notify_all();
        } else {
            settle(k, done);
        }
        return true;
    }

    void work() {
        std::unique_lock lock(mMutex);
        while (step(lock)) {
        }
    }

    const QList<PageJob> mJobs;
    const QList<qint64> mPeaks;
    const ExportLabelStyle mStyle;
    const QSet<EntryId> mPages;
    const std::function<bool()> mStopAsked;
    const std::function<qint64()> mLetGoOfShown;
    const std::thread::id mCaller;
    std::mutex mMutex;
    qint64 mMemory;
    // Told when an outcome is known or the calling thread is asked for
    // something.
    std::condition_variable mDone;
    // Told when a page may begin that could not: a page began or ended, a
    // page is to be tried again, the page shown was let go, the export
    // stops.
    std::condition_variable mChanged;
    std::vector<PageOutcome> mOutcomes;
    std::vector<bool> mUnderWay;
    // The pages that ran while another ran.
    std::vector<bool> mBeside;
    // The next page to take, and the next page to begin: pages begin in
    // list order.
    qsizetype mNext = 0;
    qsizetype mTurn = 0;
    int mRunning = 0;
    // The peaks of the pages under way.
    qint64 mTaken = 0;
    std::deque<qsizetype> mRetries;
    bool mAlone = false;
    bool mLetGoAsked = false;
    bool mLetGoDone = false;
    bool mStopped = false;
    std::vector<std::thread> mWorkers;
};

// The keys of the quit item, which reach it while an export blocks the
// others.
QList<QKeySequence> quitKeys() {
    const QList<QAction*> items = MenuBar1::ImplicitInstance()->Items(QStringLiteral("FileQuit"));
    return items.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{items.first()->shortcut()};
}

// The target folder, and whether a folder is it: the same folder through
// links, or seen through another mount (a FUSE view, a share mounted
// twice). Each folder is asked once.
class TargetFolder {
public:
    explicit TargetFolder(const QString& path)
        : mPath(path) {}

    const QString& path() const { return mPath; }

    bool is(const QString& folder) {
        auto found = mAnswers.constFind(folder);
        if (found == mAnswers.constEnd())
            found =
                mAnswers.insert(folder, sameEntry(folder, mPath) || showsInOther(mPath, folder));
        return *found;
    }

private:
    const QString mPath;
    QHash<QString, bool> mAnswers;
};

// Whether writing the jobs would put a marked page in place of a page
// image. A page is written by replacing its name in the target folder, link
// or not, so it does so where the target is the image folder, or where a
// page's name is one the page is reached by.
bool overwritesPages(TargetFolder& target, const QString& imageFolder, const QList<PageJob>& jobs) {
    if (target.is(imageFolder)) return true;
    QSet<QString> written;
    for (const PageJob& job : jobs) {
        if (!job.source.isEmpty()) written.insert(QFileInfo(job.target).fileName());
    }
    return std::any_of(jobs.cbegin(), jobs.cend(), [&](const PageJob& job) {
        if (job.source.isEmpty()) return false;
        const QList<QFileInfo> names = namesOfPage(job.source);
        return std::any_of(names.cbegin(), names.cend(), [&](const QFileInfo& name) {
            return written.contains(name.fileName()) && target.is(name.absolutePath());
        });
    });
}

// On a target that takes a name for another differing only by case, a page
// is refused where its name would replace there a name a page image is
// reached by, or the page of an earlier group. Some such mounts give one
// file another inode under each spelling, so names are compared, not
// entries.
void refuseFoldedNames(TargetFolder& target, const QList<QFileInfo>& pageNames,
                       QList<PageJob>& jobs) {
    if (!foldsCase(target.path())) return;
    QSet<QString> taken;
    for (const QFileInfo& name : pageNames) {
        if (target.is(name.absolutePath())) taken.insert(name.fileName().toCaseFolded());
    }
    for (PageJob& job : jobs) {
        if (job.source.isEmpty()) continue;
        const QString name = QFileInfo(job.target).fileName().toCaseFolded();
        job.refused = taken.contains(name);
        taken.insert(name);
    }
}
} // namespace

OpenedPicture ToolWindow::mImageOpen(const QString& file) {
    return OpenPagePicture(file);
}

void ToolWindow::mImageDrawLineNum(QImage& pict, const QStringList& entries,
                                   const ExportLabelStyle& style) {
    drawExportLabels(pict, entries, style);
}

bool ToolWindow::mImageSave(const QImage& pict, const QString& file) {
    if (pict.isNull()) return false;
    const QString ext = fileExtension(QFileInfo(file).fileName()).toLower();
    if (ext == u"png") return SavePictureAsPng(pict, file);
    if (ext == u"jpg" || ext == u"jpeg") return SavePictureAsJpeg(pict, file, -1);
    if (ext == u"tif" || ext == u"tiff") return SavePictureAsTiff(pict, file);
    return SavePictureByExtension(pict, file);
}

void ToolWindow::mExportImages(bool currentOnly, int pagesAtOnce, std::optional<qint64> memory) {
    Platform& platform = Platform::current();
    platform.message(this,
                     QStringLiteral("Please create a new folder, to put the new images in. "));
    const QString target = platform.chooseFolder(this);
    if (target.isEmpty()) return;

    const QList<ExportGroup> groups = exportGroups(
        exportRows(LB->entries(), currentOnly, LB->selectedRow(), pImageFolder), pImageFolder);
    QList<PageJob> jobs;
    jobs.reserve(groups.size());
    for (const ExportGroup& group : groups) {
        if (!QFileInfo(group.source).isFile()) {
            jobs.append({group.page, {}, {}, {}});
            continue;
        }
        const QString name = QFileInfo(group.source).fileName();
        jobs.append({name, group.source, QDir(target).filePath(name), group.entries});
    }
    TargetFolder targetFolder(target);
    if (overwritesPages(targetFolder, pImageFolder, jobs)) {
        platform.message(this, QStringLiteral("The marked images cannot be put in the folder of "
                                              "the page images. Please choose a new folder."));
        return;
    }
    const QList<QFileInfo> pageNames = namesOfPages(pImageFolder);
    refuseFoldedNames(targetFolder, pageNames, jobs);

    const ExportLabelStyle style{ColorRect[0]->color(),
                                 leadingNumber(LineNUmSizePU->currentText())};
    // What is held ahead goes first: the room measured is the room the
    // pages will find.
    PageReadAhead::releaseEvery();
    QList<qint64> peaks;
    peaks.reserve(jobs.size());
    for (const PageJob& job : std::as_const(jobs))
        peaks.append(peakOf(job));
    const int most =
        std::min<qsizetype>(pagesAtOnce > 0 ? pagesAtOnce : defaultPagesAtOnce(), jobs.size());
    const MemoryRoom room = memoryRoomNow();
    const int workers = memory ? most : pagesAtOnceIn(room, peaks, most, poolThreadsToStart());
    const QPointer<CanvasWin> canvas = CanvasWin::OpenInstance();
    QList<LeftOutPage> leftOut;
    bool stopped = false;
    PB->setVisible(true);
    PB->setMaximum(int(groups.size()) - 1);
    App* app = App::ImplicitInstance();
    bool shownLetGo = false;
    {
        const App::LongTask task;
        const InputBlocker blocker(quitKeys());
        PageExporter exporter(
            jobs, peaks, style, entriesOf(pageNames), workers,
            memory ? *memory : exportMemory(room, workers + poolThreadsToStart()),
            [app] { return app->QuitRequested(); },
            [canvas] { return canvas ? canvas->mLetGoOfPage() : 0; });
        for (qsizetype k = 0; k < jobs.size(); ++k) {
            if (k % 10 == 0) {
                PB->setValue(int(k));
                PB->repaint();
            }
            const PageOutcome outcome = exporter.outcome(k);
            stopped = stopped || outcome == PageOutcome::Undone;
            if (const std::optional<LeftOut> why = leftOutFor(outcome))
                leftOut.append({jobs.at(k).name, *why});
        }
        shownLetGo = exporter.shownLetGo();
    }
    PB->setVisible(false);
    const auto end = [this, canvas, shownLetGo, target, leftOut, stopped] {
        endExport(shownLetGo && canvas && canvas == CanvasWin::OpenInstance(), target, leftOut,
                  stopped);
    };
    // The program is ending: no box may hold it up. Where a window keeps it
    // going after all, the export ends as any export does, from the event
    // loop once the quit is over.
    if (app->QuitRequested()) {
        connect(app, &App::quitRefused, this, end,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    end();
}

void ToolWindow::endExport(bool pageLetGo, const QString& target, const QList<LeftOutPage>& leftOut,
                           bool stopped) {
    Platform& platform = Platform::current();
    // The page comes back as it was, before anything is said.
    if (pageLetGo) {
        if (const QString gone = backToPageShown(); !gone.isEmpty()) platform.message(this, gone);
    }
    if (!leftOut.isEmpty()) platform.message(this, pagesLeftOutMessage(target, leftOut));
    if (!stopped) platform.message(this, QStringLiteral("The Exportation is finished!"));
}
