// The export of marked pages on large scans: labels must cost next to
// nothing beside reading and writing the pages, and pages worked on side by
// side must use the machine's cores, with the memory of a few pages.

#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "edition/PageExport.h"
#include "edition/ToolWindow.h"
#include "platform/PagePicture.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextFile.h"
#include "positions/PositionData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Times three ways of turning the same twelve pages into new JPEG files: a plain Qt load and save,
// the tool window's export with one page at a time, and the export with its page count left at 0.
// All of them read one source folder, while each run writes into a new folder whose path stays in
// plainTarget or exportTarget for the checks made after the timing. The tool window's questions
// are answered from a script queued just before each export. Failed checks only add to a counter,
// so the figures are still printed and the exit status tells whether they can be used.
constexpr int kPages = 12;
constexpr int kLabels = 40;
constexpr int kWidth = 6000;
constexpr int kHeight = 8000;

// A scan-like page: a smooth plasma of paper tones with grain and dark
// lines of "writing", so the codecs do the work of a real scan.
QImage scanLikePage() {
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    // The fixed seed gives the same grain on every start, so file sizes and codec work can be
    // compared between runs of the program.
    QRandomGenerator grain(7);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        const bool writing = (y % 180) > 120 && (y % 180) < 150;
        for (int x = 0; x < kWidth; ++x) {
            const double plasma = std::sin(x * 0.0021) + std::sin(y * 0.0017) +
                                  std::sin((x + y) * 0.0009) +
                                  std::sin(std::hypot(x - 3000, y - 4000) * 0.002);
            // The four sines keep plasma within -4 to 4 and the grain adds -12 to 11, so paper
            // lies between 148 and 251. Only the 150 taken off for writing can leave the range:
            // 148 - 150 = -2, which the clamp lifts to 0.
            int tone = 200 + int(plasma * 10) + int(grain.bounded(24)) - 12;
            // Integer division cuts the line into blocks 37 pixels wide, two dark out of five,
            // shifted by one block every 11 rows. The margin up to x = 600 stays free of strokes,
            // and the labels are looked for there.
            if (writing && ((x / 37 + y / 11) % 5) < 2 && x > 600 && x < 5400) tone -= 150;
            tone = std::clamp(tone, 0, 255);
            line[x] = qRgb(tone, tone * 94 / 100, tone * 82 / 100);
        }
    }
    return page;
}

QString pageName(int k) {
    return QStringLiteral("f%1.jpg").arg(k, 3, 10, QChar(u'0'));
}

// The rows of the list: 40 verses on each page, down the left margin.
QList<PositionEntry> listRows() {
    QList<PositionEntry> rows;
    for (int k = 0; k < kPages; ++k) {
        for (int line = 0; line < kLabels; ++line) {
            const int verse = k * kLabels + line + 1;
            rows.append({QString::number(verse).rightJustified(4, u'0'), pageName(k),
                         QStringLiteral("560=%1").arg(300 + 180 * line)});
        }
    }
    return rows;
}

// Linux gives ru_maxrss in KiB. It is a high-water mark for the whole process, so it never falls
// and also covers making the test page and the plain Qt runs.
double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int failures = 0;
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "wrong result: %s\n", what);
    ++failures;
}

// Every page is in the target, whole and as large as its source, with a
// label drawn in its colour where the first verse of the page lies.
void checkExported(const QString& target) {
    for (int k = 0; k < kPages; ++k) {
        // The size comes from the file's header, so twelve pages are checked without decoding
        // them. A file that is absent gives an invalid size and fails the same comparison.
        QImageReader reader(QDir(target).filePath(pageName(k)));
        check(reader.size() == QSize(kWidth, kHeight), "an exported page is missing or wrong");
    }
    const QImage first = OpenPagePicture(QDir(target).filePath(pageName(0))).image;
    int red = 0;
    for (int y = 290; y < 310; ++y) {
        for (int x = 480; x < 560; ++x) {
            const QRgb p = first.pixel(x, y);
            // The paper's green is 94 % of its red, at most 16 below it, so a gap above 80 comes
            // from the red label and not from the page. The area searched is the 80 columns left
            // of x = 560 around y = 300, where the first row of the list points.
            if (qRed(p) - qGreen(p) > 80) ++red;
        }
    }
    check(red > 50, "no label at the first verse's place");
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);

    QTemporaryDir work;
    const QString folder = work.filePath("pages");
    QDir().mkpath(folder);
    {
        // The block frees this image of 192 MB before anything is timed, so it is not held beside
        // the pages of the exports.
        const QImage page = scanLikePage();
        const QString first = QDir(folder).filePath(pageName(0));
        page.save(first, "JPEG", 90);
        // Copies of one file give every page the same decoding and encoding work and save eleven
        // slow encodings.
        for (int k = 1; k < kPages; ++k)
            QFile::copy(first, QDir(folder).filePath(pageName(k)));
    }
    writePositionData(QDir(folder).filePath("ImagePositiondata"), listRows());
    std::printf("pages: %d of %dx%d JPEG at quality 90 (%.1f MB each), %d labels each\n", kPages,
                kWidth, kHeight, double(QFileInfo(QDir(folder).filePath(pageName(0))).size()) / 1e6,
                kLabels);

    int run = 0;
    // The counter is shared by all the ways measured, so no run overwrites the files of another.
    auto newTarget = [&] {
        const QString target = work.filePath(QStringLiteral("out%1").arg(run++));
        QDir().mkpath(target);
        return target;
    };

    // Qt's reader and writer alone, page by page.
    QString plainTarget;
    auto readWrite = [&](int) {
        // The folder is made inside the timed step, as it is for the exports, so both sides of the
        // ratio carry that cost.
        plainTarget = newTarget();
        for (int k = 0; k < kPages; ++k) {
            QImage page(QDir(folder).filePath(pageName(k)));
            page.save(QDir(plainTarget).filePath(pageName(k)), "JPEG");
        }
    };

    ScriptedPlatform platform;
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    platform.expectFolder(folder);
    tool->SelectImgFolBt_Action();
    tool->ColorRect[0]->setColor(QColor(255, 0, 0));
    QString exportTarget;
    auto exportOn = [&](int pagesAtOnce) {
        // pagesAtOnce is captured by value because the returned step runs after exportOn has
        // ended, when a reference to its parameter would dangle. The other captures are locals of
        // main and outlive every run.
        return [&, pagesAtOnce](int) {
            exportTarget = newTarget();
            // The answers are queued again for each run, in the order the export asks: message,
            // folder, closing message. Anything else it asks shows up in the platform's problems,
            // checked at the end.
            platform.expectMessage(QStringLiteral("Please create a new folder, to put the new "
                                                  "images in. "));
            platform.expectFolder(exportTarget);
            platform.expectMessage(QStringLiteral("The Exportation is finished!"));
            tool->mExportImages(false, pagesAtOnce);
        };
    };

    const double plainFirst = medianMs(1, readWrite);
    const double plain = medianMs(3, readWrite);
    for (int k = 0; k < kPages; ++k) {
        check(QImageReader(QDir(plainTarget).filePath(pageName(k))).size() ==
                  QSize(kWidth, kHeight),
              "a page read and written by Qt is missing");
    }
    const double oneFirst = medianMs(1, exportOn(1));
    const double one = medianMs(3, exportOn(1));
    checkExported(exportTarget);
    // Later exports overwrite exportTarget, so the one-thread folder is kept here. Without it the
    // comparison below would set a folder against itself.
    const QString oneTarget = exportTarget;
    const double allFirst = medianMs(1, exportOn(0));
    const double all = medianMs(3, exportOn(0));
    checkExported(exportTarget);
    for (int k = 0; k < kPages; ++k) {
        QFile a(QDir(oneTarget).filePath(pageName(k)));
        QFile b(QDir(exportTarget).filePath(pageName(k)));
        // Both files must open before their bytes are compared, otherwise two absent pages would
        // read as empty and count as equal.
        check(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                  a.readAll() == b.readAll(),
              "pages side by side differ from pages one by one");
    }
    check(platform.problems().isEmpty(), "the export asked something else than expected");
    for (const QString& problem : platform.problems())
        std::fprintf(stderr, "%s\n", qPrintable(problem));

    std::printf("read+write with Qt alone, first run (ms): %.0f\n", plainFirst);
    std::printf("read+write with Qt alone (ms): %.0f\n", plain);
    std::printf("export on 1 thread, first run (ms): %.0f\n", oneFirst);
    std::printf("export on 1 thread (ms): %.0f\n", one);
    // A ratio of 1.05 would mean that labels and all else the export does add 5 % to reading and
    // writing.
    std::printf("export / read+write: %.2f\n", one / plain);
    std::printf("cores: %d\n", QThread::idealThreadCount());
    std::printf("export pages at once on all cores: %d\n", defaultPagesAtOnce());
    std::printf("export on all cores, first run (ms): %.0f\n", allFirst);
    std::printf("export on all cores (ms): %.0f\n", all);
    std::printf("export all cores / one thread: %.2f\n", all / one);
    std::printf("peak resident memory (MB): %.0f\n", peakResidentMb());

    tool->LB->removeAllRows();
    tool->pPrefFi.clear();
    tool->Close();
    return failures == 0 ? 0 : 1;
}
