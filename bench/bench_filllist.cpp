// The fill dialog's costs: a run applied to a long list must cost what
// redrawing the page's numbers costs, whatever the list's length; and a
// list file must read and write at the pace of the plain text files.

#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/PositionEdit.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/FillList.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/PagePicture.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Runs two benchmarks, each in its own temporary folder. The first drives the tool window and the
// fill dialog through their buttons to place a run of verses in a long list; the second reads a
// list file and writes it back. Both time a first run apart, then alternate the step under test
// with its yardstick and compare the medians. The results are checked only after the timing, and
// each benchmark returns whether they were right.
constexpr int kVerses = 20000;
// Rows count from 0, so row 12000 holds verse 12001 and the run covers rows 12000 to 12099.
constexpr int kFirstRow = 12000;
constexpr int kRun = 100;
constexpr int kEntries = 5000;

// A scan-like page: grain over a warm paper tone, saved as a JPEG at 90.
void makeScan(const QString& path, int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // One grain value from 0 to 47 serves all three channels, which keeps the hue. The
            // highest red is 200 + 47 = 247, so no clamping is needed.
            const int grain = int(random.bounded(48u));
            line[x] = qRgb(200 + grain, 190 + grain, 160 + grain);
        }
    }
    page.save(path, "JPEG", 90);
}

double msOnce(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes its own copy to sort, so the caller's times keep their order. The list must not be empty;
// 21 times give the one at index 10, and an even count gives the upper of the two middle ones.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Returns false so that a check can report and clear the result in one expression, while the
// checks after it still run.
bool fail(const char* what) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    return false;
}

// Applies a run of kRun verses to a list of kVerses and compares it with
// redrawing the numbers alone.
bool benchApply(const QString& folder) {
    makeScan(QDir(folder).filePath("f001r.jpg"), 3000, 4200);
    // The file's first line is one less than the number of verse lines after it, here 19999 for
    // 20000.
    QStringList lines{QString::number(kVerses - 1)};
    for (int verse = 1; verse <= kVerses; ++verse) {
        // Verses placed on the page already, as a folder half done has.
        const bool placed = verse > kFirstRow - 200 && verse <= kFirstRow;
        // Verses 11801 to 12000 are placed, which are the 200 rows just before the run. The
        // remainder keeps them on the page: 11801 lands at y = 3801 and 12000 at y = 0, under the
        // height of 4200. The other verses get two empty fields, so every line has three columns.
        lines << QString::number(verse).rightJustified(5, u'0') + u'\t' +
                     (placed ? QStringLiteral("f001r.jpg\t400=%1").arg(verse % 4000)
                             : QStringLiteral("\t"));
    }
    writeTextLines(QDir(folder).filePath("ImagePositiondata"), lines);

    ScriptedPlatform platform;
    platform.expectFolder(folder);
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    tool->SelectImgFolBt->click();
    tool->RatioPU->setCurrentIndex(4);
    // The order of these steps defines the run: the first row is selected before the dialog opens,
    // the last row before ListOKBT confirms it, and then the places of the first and last verse
    // are set, y = 300 and y = 3900.
    tool->LB->setSelectedRow(kFirstRow);
    tool->AutoFillBT->click();
    FillListDlg* fill = FillListDlg::OpenInstance();
    tool->LB->setSelectedRow(kFirstRow + kRun - 1);
    fill->ListOKBT->click();
    fill->mSetPOS(440, 300);
    fill->mSetPOS(440, 3900);
    QCoreApplication::processEvents();

    const double cold = msOnce([fill] { fill->ImageOKBT->click(); });
    // Taken in turns, so that the machine's moods fall on both alike.
    std::vector<double> applyTimes;
    std::vector<double> redrawTimes;
    for (int i = 0; i < 21; ++i) {
        applyTimes.push_back(msOnce([fill, i] {
            // The last verse's y goes through 3900 to 3906, so each timed run moves the verses
            // instead of repeating the positions of the one before.
            fill->PosYTF[1]->setText(QString::number(3900 + i % 7));
            fill->ImageOKBT->click();
        }));
        redrawTimes.push_back(msOnce([tool] { tool->mDrawLineNum(); }));
    }
    const double apply = median(applyTimes);
    const double redraw = median(redrawTimes);
    // Timed by itself because the cold figure includes the backup, so the two can be set against
    // each other.
    const double backup = medianMs(21, [fill](int) { fill->ListBackUP(); });

    // The last run's rows, and none around them.
    const int lastY = 3900 + 20 % 7;
    const QList<int> ys = fillPositions(300, lastY, kRun);
    bool right = platform.problems().isEmpty() || fail("unexpected messages");
    for (int j = 0; j < kRun; ++j)
        if (tool->LB->cell(kFirstRow + j, 2) != positionText(440, ys.at(j)) ||
            tool->LB->cell(kFirstRow + j, 1) != QStringLiteral("f001r.jpg"))
            right = fail("a row of the run");
    // Compared with lastY itself, not with fillPositions, so an error in that function cannot hide
    // by appearing in both the dialog and the expected values.
    if (tool->LB->cell(kFirstRow + kRun - 1, 2) != positionText(440, lastY))
        right = fail("the last verse off its line");
    // Row 12100 was written without a position, so any text here means the run went one row too
    // far.
    if (!tool->LB->cell(kFirstRow + kRun, 2).isEmpty()) right = fail("a row after the run");
    if (fill->pBackUpArray.size() != kVerses) right = fail("the backup");

    std::printf("apply run of %d to %d verses, cold first run with the backup (ms): %.2f\n", kRun,
                kVerses, cold);
    std::printf("apply run of %d to %d verses with redraw (ms): %.2f\n", kRun, kVerses, apply);
    std::printf("backup of %d verses (ms): %.2f\n", kVerses, backup);
    std::printf("redraw the page's numbers (ms): %.2f\n", redraw);
    std::printf("apply run / redraw: %.2f\n", apply / redraw);

    fill->Close();
    tool->LB->removeAllRows();
    tool->pPrefFi.clear();
    tool->Close();
    return right;
}

// Reads and writes a list file of kEntries entries through the list file's
// reader and writer, against the plain text reader and writer.
bool benchListFile(const QString& folder) {
    QStringList lines;
    // Each entry starts 32 verses after the one before: entry 0 at 1, entry 1 at 33. The last,
    // entry 4999, starts at 159969, and the closing line gives 5000 * 32 = 160000, the end of its
    // 32 verses.
    for (int entry = 0; entry < kEntries; ++entry)
        lines << QStringLiteral("f%1r.jpg\t%2\tfeuillet %1, colonne a")
                     .arg(entry)
                     .arg(entry * 32 + 1);
    lines << QStringLiteral("fin\t%1\t").arg(kEntries * 32);
    const QString source = QDir(folder).filePath("Liste.txt");
    writeTextLines(source, lines);
    // Read back from disk, so the outputs are compared with the bytes the text writer really
    // produced, line ends included.
    const QByteArray bytes = [&] {
        QFile file(source);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString listOut = QDir(folder).filePath("list-out.txt");
    const QString textOut = QDir(folder).filePath("text-out.txt");

    int rowsRead = 0;
    const auto listRound = [&](int) {
        const std::optional<QList<ListFileRow>> rows = readListFile(source);
        // -1 marks a failed read, distinct from an empty file. The round then writes an empty list
        // and goes on, and the failure comes out in the checks after the timing.
        rowsRead = rows ? int(rows->size()) : -1;
        writeListFile(listOut, rows.value_or(QList<ListFileRow>{}));
    };
    const auto textRound = [&](int) {
        writeTextLines(textOut, readTextLines(source).value_or(QStringList{}));
    };
    // The source has just been written and read, so cold here means the first pass through the
    // code, not an unread disk.
    const double listCold = msOnce([&] { listRound(0); });
    const double textCold = msOnce([&] { textRound(0); });
    // Taken in turns, so that the disk's moods fall on both alike.
    std::vector<double> listTimes;
    std::vector<double> textTimes;
    for (int i = 0; i < 101; ++i) {
        listTimes.push_back(msOnce([&] { listRound(i); }));
        textTimes.push_back(msOnce([&] { textRound(i); }));
    }
    const double list = median(listTimes);
    const double text = median(textTimes);

    bool right = true;
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The closing line counts as a row too, hence 5001. This check also catches a source that
    // could not be read, where the byte comparisons could match empty against empty.
    if (rowsRead != kEntries + 1) right = fail("rows read from the list file");
    if (bytesOf(listOut) != bytes) right = fail("the list file written back");
    if (bytesOf(textOut) != bytes) right = fail("the plain text written back");

    std::printf("list file of %d entries, read and write, cold (ms): %.2f\n", kEntries, listCold);
    std::printf("plain text of the same bytes, read and write, cold (ms): %.2f\n", textCold);
    std::printf("list file of %d entries, read and write (ms): %.2f\n", kEntries, list);
    std::printf("plain text of the same bytes, read and write (ms): %.2f\n", text);
    std::printf("list file / plain text: %.2f\n", list / text);
    return right;
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);

    QTemporaryDir folder;
    QTemporaryDir lists;
    // Both results are stored before they are combined, since a direct && would skip the second
    // benchmark when the first one fails.
    const bool applyRight = benchApply(folder.path());
    const bool listRight = benchListFile(lists.path());
    return applyRight && listRight ? 0 : 1;
}
