// The export of marked pages. Pages are read, drawn and written on worker
// threads, a few at a time; this window's thread keeps the progress bar and
// the messages, and takes the pages' outcomes in list order, so what is
// written and what is said, in what order, is what a page-by-page export
// would give.

#include "app/mFiMod.h"
#include "edition/ToolWindow.h"
#include "platform/FileNames.h"
#include "platform/InputBlocker.h"
#include "platform/PagePicture.h"
#include "platform/PictureWriters.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// One page to export; no source when the page is not in the image folder.
struct PageJob {
    QString source;
    QString target;
    QStringList entries;
};

enum class PageOutcome { Pending, Written, Skipped, NotWritten };

PageOutcome exportPage(const PageJob& job, const ExportLabelStyle& style) {
    if (job.source.isEmpty()) return PageOutcome::Skipped;
    QImage pict = ToolWindow::mImageOpen(job.source);
    if (pict.isNull()) return PageOutcome::Skipped;
    ToolWindow::mImageDrawLineNum(pict, job.entries, style);
    return ToolWindow::mImageSave(pict, job.target) ? PageOutcome::Written
                                                    : PageOutcome::NotWritten;
}

// Works through the pages on worker threads, each taking the next page not
// yet taken, and hands the outcomes to the calling thread in page order.
class PageExporter {
public:
    PageExporter(const QList<PageJob>& jobs, const ExportLabelStyle& style, int workers)
        : mJobs(jobs)
        , mStyle(style)
        , mOutcomes(size_t(jobs.size()), PageOutcome::Pending) {
        for (int i = 0; i < workers; ++i)
            mWorkers.emplace_back([this] { work(); });
    }

    ~PageExporter() {
        for (std::thread& worker : mWorkers)
            worker.join();
    }

    // The outcome of page k, once known; meanwhile this thread goes on
    // painting its windows.
    PageOutcome outcome(qsizetype k) {
        std::unique_lock lock(mMutex);
        while (mOutcomes[size_t(k)] == PageOutcome::Pending) {
            mDone.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            QCoreApplication::processEvents();
            lock.lock();
        }
        return mOutcomes[size_t(k)];
    }

private:
    void work() {
        for (;;) {
            qsizetype k;
            {
                const std::lock_guard lock(mMutex);
                if (mNext >= mJobs.size()) return;
                k = mNext++;
            }
            const PageOutcome done = exportPage(mJobs.at(k), mStyle);
            {
                const std::lock_guard lock(mMutex);
                mOutcomes[size_t(k)] = done;
            }
            mDone.notify_all();
        }
    }

    const QList<PageJob> mJobs;
    const ExportLabelStyle mStyle;
    std::mutex mMutex;
    std::condition_variable mDone;
    std::vector<PageOutcome> mOutcomes;
    qsizetype mNext = 0;
    std::vector<std::thread> mWorkers;
};

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Whether two paths name the same file or folder, by whatever road (a
// link, another spelling of the same folder).
bool sameItem(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(fsPath(a), fsPath(b), error) && !error;
}

// The names a page is reached by: its own in the image folder, then, while
// the name is a link, the name the link points to.
QList<QFileInfo> namesOfPage(const QString& page) {
    QList<QFileInfo> names{QFileInfo(page)};
    while (names.constLast().isSymLink() && names.size() < 40)
        names.append(QFileInfo(names.constLast().symLinkTarget()));
    return names;
}

// Whether writing the jobs would put a marked page in place of a page
// image. A page is written by replacing its name in the target folder, link
// or not, so it does so only where that name is one the page is reached by.
bool overwritesPages(const QString& target, const QString& imageFolder,
                     const QList<PageJob>& jobs) {
    if (sameItem(target, imageFolder)) return true;
    QSet<QString> written;
    for (const PageJob& job : jobs) {
        if (!job.source.isEmpty()) written.insert(QFileInfo(job.target).fileName());
    }
    return std::any_of(jobs.cbegin(), jobs.cend(), [&](const PageJob& job) {
        if (job.source.isEmpty()) return false;
        const QList<QFileInfo> names = namesOfPage(job.source);
        return std::any_of(names.cbegin(), names.cend(), [&](const QFileInfo& name) {
            return written.contains(name.fileName()) && sameItem(name.absolutePath(), target);
        });
    });
}
} // namespace

QImage ToolWindow::mImageOpen(const QString& file) {
    return OpenPagePicture(file).image;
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

void ToolWindow::mExportImages(bool currentOnly, int pagesAtOnce) {
    Platform& platform = Platform::current();
    platform.message(this,
                     QStringLiteral("Please create a new folder, to put the new images in. "));
    const QString target = platform.chooseFolder(this);
    if (target.isEmpty()) return;

    const QList<ExportGroup> groups =
        exportGroups(exportRows(LB->entries(), currentOnly, LB->selectedRow()));
    QList<PageJob> jobs;
    jobs.reserve(groups.size());
    for (const ExportGroup& group : groups) {
        const QString source = mFiMod::ChildItem(pImageFolder, group.page);
        if (!QFileInfo(source).isFile()) {
            jobs.append(PageJob());
            continue;
        }
        jobs.append({source, QDir(target).filePath(QFileInfo(source).fileName()), group.entries});
    }
    if (overwritesPages(target, pImageFolder, jobs)) {
        platform.message(this, QStringLiteral("The marked images cannot be put in the folder of "
                                              "the page images. Please choose a new folder."));
        return;
    }

    const ExportLabelStyle style{ColorRect[0]->color(),
                                 leadingNumber(LineNUmSizePU->currentText())};
    const int workers =
        std::min<qsizetype>(pagesAtOnce > 0 ? pagesAtOnce : defaultPagesAtOnce(), jobs.size());
    PB->setVisible(true);
    PB->setMaximum(int(groups.size()) - 1);
    {
        const InputBlocker blocker;
        PageExporter exporter(jobs, style, workers);
        for (qsizetype k = 0; k < jobs.size(); ++k) {
            if (k % 10 == 0) {
                PB->setValue(int(k));
                PB->repaint();
            }
            if (exporter.outcome(k) == PageOutcome::NotWritten)
                platform.message(this, QStringLiteral("The exported image \"%1\" could not be "
                                                      "written.")
                                           .arg(jobs.at(k).target));
        }
    }
    PB->setVisible(false);
    platform.message(this, QStringLiteral("The Exportation is finished!"));
}
