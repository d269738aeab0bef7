// The page window's costs on large scans: a guide repaint (every pointer
// move) must not depend on the page's size, and opening a page is measured
// end to end, from the file to the painted window.

#include "BenchSupport.h"
#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "platform/PagePicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// A page with something on it, so the scaling and the codecs do real work.
QImage generatedPage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(QColor(240, 232, 210));
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, std::max(1, height / 800)));
    for (int y = height / 20; y < height; y += height / 40)
        painter.drawLine(width / 10, y, width * 9 / 10, y + height / 400);
    return page;
}

double guideRepaintMs(CanvasWin* canvas, const QImage& page) {
    canvas->mSetPicture(page);
    canvas->CV->repaint();
    return medianMs(301,
                    [canvas](int i) { canvas->mDrawGuide(100 + i % 300, 50 + (i * 7) % 700); });
}
} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    preparePictureReaders();
    App::ImplicitInstance()->pPrefFol = home.path();

    ToolWindow* tool = ToolWindow::ImplicitInstance();
    tool->RatioPU->setCurrentIndex(4); // 25 %
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    canvas->setGeometry(320, 0, 737, 860);
    QCoreApplication::processEvents();

    const double large = guideRepaintMs(canvas, generatedPage(6000, 8000));
    const double small = guideRepaintMs(canvas, generatedPage(600, 800));
    std::printf("guide repaint 6000x8000 at 25 %% (ms): %.3f\n", large);
    std::printf("guide repaint 600x800 at 25 %% (ms): %.3f\n", small);
    std::printf("guide repaint ratio 6000x8000 / 600x800: %.2f\n", large / small);

    const QString jpeg = home.filePath("page.jpg");
    generatedPage(6000, 8000).save(jpeg, "JPEG", 85);
    const double open = medianMs(5, [canvas, &jpeg](int) { canvas->mSetPicture(jpeg); });
    std::printf("open 6000x8000 JPEG page into the page window (ms): %.1f\n", open);

    tool->pPrefFi.clear();
    tool->Close();
    return 0;
}
