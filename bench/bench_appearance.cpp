// The browser's look on a whole 6000 x 8000 scan (noise over parchment
// shades, JPEG quality 90) in "Optimiser" on a canvas of the form's size: a
// slider step from the value change to the canvas painted with the adjusted
// page, against a plain copy of the page's bytes; a burst of queued slider
// moves; and a font change (the page shown again with its labels and text
// box, the page itself taken as it was read) against opening the page alone
// from its file. Prints "figure: value" lines and exits non-zero when a
// result is wrong.
#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "canvas/SmartCanvas.h"
#include "platform/BevelButton.h"
#include "platform/PagePicture.h"
#include "platform/PictureAdjust.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
QImage scanLikePage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(90);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int shade = 200 + ((x / 37 + y / 53) % 24) - int(noise.bounded(40));
            line[x] = qRgb(shade, shade - 8, shade - 30);
        }
    }
    return page;
}

// A folder of one page with 60 verses on it and their text.
QString makeFolder(const QTemporaryDir& root) {
    const QString folder = root.path();
    scanLikePage(6000, 8000).save(QDir(folder).filePath("page.jpg"), "JPEG", 90);
    QStringList positions{QStringLiteral("59")};
    QStringList text;
    for (int k = 1; k <= 60; ++k) {
        positions << QStringLiteral("%1\tpage.jpg\t%2=%3").arg(k).arg(900).arg(300 + k * 120);
        text << QStringLiteral("%1\tA\tf. 1\tVers %1 de la chanson | avec \\ ses 12 signes").arg(k);
    }
    writeTextLines(QDir(folder).filePath("ImagePositiondata"), positions);
    writeTextLines(QDir(folder).filePath("text.txt"), text);
    return folder;
}

// Waits until nothing is left to do: queued slider moves applied and the
// canvas painted.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

int failed(const char* what) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    mStrMod::OpenThisModule();
    QTemporaryDir root;
    const QString folder = makeFolder(root);

    ScriptedPlatform sp;
    BrowserWindow* w = BrowserWindow::ImplicitInstance();
    w->Show();
    sp.expectFolder(folder);
    w->SelFolBT->click();
    sp.expectOpenFile(QDir(folder).filePath("text.txt"));
    w->SelTextBT->click();
    settle();
    if (w->CV->Image.size() != QSize(6000, 8000) || w->CV->size() != QSize(659, 824) ||
        w->CV->Mode != 0)
        return failed("page, canvas or mode");
    if (w->TextPU->count() != 60 || !w->CV->pExtraText_Text.endsWith(u"avec  ses  signes"))
        return failed("verse text box");

    // Sliders are there to move while the verse numbers are off.
    w->LineNumberCB->setChecked(false);
    settle();
    const QImage loaded = w->CV->Image;
    QSlider* slider = w->BrightnessSL;
    int value = 0;
    QElapsedTimer cold;
    cold.start();
    slider->setSliderPosition(++value);
    settle();
    const double stepCold = double(cold.nsecsElapsed()) / 1e6;
    const double step = medianMs(15, [&](int) {
        slider->setSliderPosition(++value);
        settle();
    });
    PictureAdjustment expected;
    for (double& b : expected.brightness)
        b = value;
    if (w->CV->Image != AdjustPicture(loaded, expected)) return failed("adjusted page");

    // Fifty moves queued before the window gets to them are one page's work.
    const double burst = medianMs(5, [&](int) {
        for (int i = 0; i < 50; ++i)
            slider->setSliderPosition(value = (value + 7) % 200);
        settle();
    });
    for (double& b : expected.brightness)
        b = value;
    if (w->CV->Image != AdjustPicture(loaded, expected)) return failed("last value of a burst");

    std::vector<uchar> bytes(size_t(loaded.sizeInBytes()));
    const double copy =
        medianMs(15, [&](int) { std::memcpy(bytes.data(), loaded.constBits(), bytes.size()); });
    if (std::memcmp(bytes.data(), loaded.constBits(), bytes.size()) != 0) return failed("copy");

    // A font change shows the page again, labels and box included.
    w->LineNumberCB->setChecked(true);
    settle();
    QComboBox* font = w->FontCB(0);
    if (font->count() < 2) return failed("font list");
    // Font changes and openings of the page alone in turn, so both see the
    // same machine; the first of each is its cold run.
    const QString page = QDir(folder).filePath("page.jpg");
    const int runs = 15;
    int row = 0;
    std::vector<double> fontTimes;
    std::vector<double> openTimes;
    QImage shownWithLabels;
    for (int run = 0; run < 2 * runs; ++run) {
        const bool fontRun = run % 2 == 0;
        if (!fontRun && !touchFile(page, run + 1)) return failed("touching the page file");
        const qint64 before = w->CV->Image.cacheKey();
        QElapsedTimer timer;
        timer.start();
        if (fontRun)
            font->setCurrentIndex(row = 1 - row);
        else
            w->CV->SetPicture(page);
        settle();
        (fontRun ? fontTimes : openTimes).push_back(double(timer.nsecsElapsed()) / 1e6);
        // An opening gives a page read now, not the page held before.
        if (!fontRun && w->CV->Image.cacheKey() == before) return failed("page read from its file");
        if (run == 2 * runs - 2) {
            // The labels lie over the page, never in its pixels: what the
            // canvas shows has them, the page under them is the page as
            // loaded.
            shownWithLabels = w->CV->grab().toImage();
            if (w->CV->pExtraText_Text.isEmpty() || w->CV->Image != loaded ||
                w->CV->pImageBackup != loaded || w->SelPagePU->currentIndex() != 0)
                return failed("page shown again with its labels");
        }
    }
    if (w->CV->Image != loaded) return failed("page opened");
    // The page opened alone shows no labels: the font change's did.
    if (w->CV->grab().toImage() == shownWithLabels)
        return failed("labels shown after a font change");
    const ColdAndWarm fontChange = coldAndWarmOf(fontTimes);
    const ColdAndWarm open = coldAndWarmOf(openTimes);
    w->Close();

    std::printf("picture: 6000 x 8000 JPEG, %.0f MB in memory\n",
                double(loaded.sizeInBytes()) / 1e6);
    std::printf("slider step cold ms: %.1f\n", stepCold);
    std::printf("slider step median ms: %.1f\n", step);
    std::printf("copy median ms: %.1f\n", copy);
    std::printf("slider step / copy: %.2f\n", step / copy);
    std::printf("burst of 50 slider moves median ms: %.1f\n", burst);
    std::printf("burst of 50 slider moves / slider step: %.2f\n", burst / step);
    std::printf("font change ms: cold %.1f, warm %.1f\n", fontChange.cold, fontChange.warm);
    std::printf("page open from its file ms: cold %.1f, warm %.1f\n", open.cold, open.warm);
    std::printf("font change / page open: %.3f\n", fontChange.warm / open.warm);
    return 0;
}
