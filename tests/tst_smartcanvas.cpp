// The page canvas: loading pages, the backup, the adjustments and saving.
#include "SmartCanvasProbe.h"
#include "TestSupport.h"

#include <QFile>

namespace {
const QString kNilObject = QStringLiteral("SmartCanvas: SetPicture: NilObjectException");

QString saved(const QTemporaryDir& dir, const QString& name, const QImage& picture,
              const char* format) {
    const QString path = dir.filePath(name);
    if (!picture.save(path, format)) return {};
    return path;
}

QString garbage(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return file.fileName();
}
// Pixels that are neither the white page nor the label's pure red: the
// smoothed edges of a label.
int blendedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != qRgb(255, 255, 255) && p != qRgb(255, 0, 0)) ++count;
        }
    return count;
}

// A page with a see-through left half, a half-transparent band and an opaque
// dark right half.
QImage seeThroughPage() {
    QImage page(200, 100, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            page.setPixel(x, y, qRgb(40, 60, 80));
    for (int x = 0; x < 100; ++x)
        page.setPixel(x, 50, qRgba(0, 0, 0, 128));
    return page;
}

QImage palettePage() {
    QImage page(300, 200, QImage::Format_Indexed8);
    page.setColorTable({qRgb(255, 255, 255), qRgb(20, 90, 160), qRgb(200, 180, 40)});
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            page.setPixel(x, y, (x / 50 + y / 50) % 3);
    return page;
}
} // namespace

class SmartCanvasTest : public QObject {
    Q_OBJECT
private slots:
    void openValues() {
        SmartCanvas canvas;
        QCOMPARE(canvas.Ratio, 1.0);
        QCOMPARE(canvas.Mode, 0);
        QVERIFY(canvas.UseMouseWheel);
        QCOMPARE(canvas.pExtraText_Step, (SmartCanvas::IntPair{5, 5}));
        QCOMPARE(canvas.LensPointerArea, (SmartCanvas::IntPair{300, 100}));
        QCOMPARE(canvas.LensPointerPower, 2);
        QCOMPARE(SmartCanvasProbe::boxWidth(canvas), 400);
        QCOMPARE(SmartCanvasProbe::boxFontSize(canvas), 14);
        QVERIFY(canvas.Image.isNull());
        QVERIFY(canvas.pImageBackup.isNull());
    }

    void takingAPicture() {
        ScriptedPlatform sp;
        auto canvas = shownCanvas();
        QVERIFY(!canvas->SetPicture(QImage()));
        QVERIFY(canvas->Image.isNull());

        const QImage page = blockPage(300, 200);
        QVERIFY(canvas->SetPicture(page));
        QCOMPARE(canvas->Image, page);
        QCOMPARE(canvas->pImageBackup, page);
        canvas->mSuperDraw({100}, {50}, {"7"}, "", "", 20, "", Qt::red);
        const QImage labelled = SmartCanvasProbe::labelled(*canvas);
        QVERIFY(labelled != page);
        // The labels lie over the page: its pixels are not copied for them.
        QCOMPARE(canvas->Image.constBits(), canvas->pImageBackup.constBits());
        // Taking its own picture: the labels stay, the backup stays the page
        // as loaded.
        QVERIFY(canvas->SetPicture(canvas->Image));
        QCOMPARE(canvas->pImageBackup, page);
        QCOMPARE(SmartCanvasProbe::labelled(*canvas), labelled);
        QVERIFY(canvas->SetPicture(canvas->Image));
        QCOMPARE(canvas->pImageBackup, page);
        QCOMPARE(SmartCanvasProbe::labelled(*canvas), labelled);

        // None: no backup, the page stays.
        QVERIFY(!canvas->SetPicture(QImage()));
        QVERIFY(canvas->pImageBackup.isNull());
        QCOMPARE(SmartCanvasProbe::labelled(*canvas), labelled);
        VERIFY_PLATFORM(sp);
    }

    void openingPages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "f1r.png" << QByteArray("png");
        QTest::newRow("jpeg in capitals") << "f1r.JPG" << QByteArray("jpeg");
        QTest::newRow("tiff") << "f1r.tif" << QByteArray("tiff");
        QTest::newRow("no extension") << "f1r" << QByteArray("png");
        QTest::newRow("bmp") << "f1r.bmp" << QByteArray("bmp");
    }
    void openingPages() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        ScriptedPlatform sp;
        QTemporaryDir dir;
        const QImage page = blockPage(2000, 3000);
        const QString path = saved(dir, name, page, format.constData());
        QVERIFY(!path.isEmpty());
        auto canvas = shownCanvas();
        canvas->Mode = 1;
        canvas->SetScrollPosition(40, 70);
        QVERIFY(canvas->SetPicture(path));
        QCOMPARE(canvas->Image.size(), QSize(2000, 3000));
        QCOMPARE(canvas->Image.depth(), 32);
        QCOMPARE(canvas->pImageBackup.size(), QSize(2000, 3000));
        std::array<int, 4> scroll{};
        canvas->GetScrollPosition(scroll);
        QCOMPARE(scroll[2], 0);
        QCOMPARE(scroll[3], 0);
        if (format != "jpeg") {
            // Lossless formats: every pixel, edges included.
            QCOMPARE(canvas->Image.convertToFormat(QImage::Format_RGB32), page);
        } else {
            QVERIFY(qAbs(qRed(canvas->Image.pixel(1950, 2950)) - qRed(page.pixel(1950, 2950))) < 8);
        }
        VERIFY_PLATFORM(sp);
    }

    void failedLoads() {
        ScriptedPlatform sp;
        QTemporaryDir dir;
        auto canvas = shownCanvas();
        const QImage page = blockPage(400, 300);
        const QString good = saved(dir, "good.png", page, "png");
        QVERIFY(canvas->SetPicture(good));

        // A file that has gone: nothing changes, no message.
        QVERIFY(!canvas->SetPicture(dir.filePath("gone.png")));
        QVERIFY(!canvas->SetPicture(QString()));
        QCOMPARE(canvas->Image, page);

        // A damaged PNG: one message, the page before stays with its backup.
        QFile whole(good);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QString damaged = garbage(dir, "damaged.png", whole.readAll().left(300));
        sp.expectMessage(kNilObject);
        QVERIFY(!canvas->SetPicture(damaged));
        QCOMPARE(canvas->Image, page);
        QVERIFY(!canvas->pImageBackup.isNull());
        VERIFY_PLATFORM(sp);

        // A TIFF no reader can read: no page, no backup, no message.
        const QString bad = garbage(dir, "bad.tif", QByteArray("II*\0garbage", 11));
        QVERIFY(!canvas->SetPicture(bad));
        QVERIFY(canvas->Image.isNull());
        QVERIFY(canvas->pImageBackup.isNull());
        // ...so an adjustment has nothing to rebuild from another page.
        canvas->mManipulatePicture(50, 50, 50, 0, 0, 0, 0);
        QVERIFY(canvas->Image.isNull());
        VERIFY_PLATFORM(sp);
    }

    // A page that cannot have the memory its decoding takes: the user is
    // told so (not that the file is damaged), no page is shown, and the
    // next page opens as ever.
    void aPageWithoutItsMemoryIsSaid() {
        ScriptedPlatform sp;
        QTemporaryDir dir;
        auto canvas = shownCanvas();
        const QImage page = blockPage(400, 300);
        const QString small = saved(dir, "small.png", page, "png");
        QVERIFY(canvas->SetPicture(small));
        // 8000 x 8000 pixels: 244 MiB decoded.
        QImage scan(8000, 8000, QImage::Format_RGB32);
        scan.fill(QColor(200, 180, 150));
        const QString large = saved(dir, "large.png", scan, "png");
        scan = QImage();
        const int refused = inChildWithAddressRoom(qint64(100) << 20, [&] {
            sp.expectMessage(
                QStringLiteral("There is not enough memory to open the page \"large.png\"."));
            if (canvas->SetPicture(large) || !canvas->Image.isNull() ||
                !canvas->pImageBackup.isNull() || !sp.problems().isEmpty())
                return 1;
            return canvas->SetPicture(small) && canvas->Image == page ? 0 : 2;
        });
        QCOMPARE(refused, 0);
        VERIFY_PLATFORM(sp);
    }

    // A page that fits in memory alone but not beside the pages held: the
    // page shown and every page held, the pages read ahead among them, are
    // let go, and the page opens. Beside a large page shown (8000 x 8000,
    // 244 MiB decoded) alone, or with a page of its size read ahead: held
    // ahead beside a small page shown, or decoded ahead while the page (of
    // 10000 x 10000, 381 MiB) is asked for, so that it never fits beside it.
    void aPageThatFitsAloneOpensInPlaceOfThePageShown_data() {
        QTest::addColumn<int>("shownSide");
        QTest::addColumn<bool>("readAhead");
        QTest::addColumn<bool>("decodingAhead");
        QTest::addColumn<int>("nextSide");
        QTest::addColumn<int>("roomMiB");
        QTest::newRow("the page shown") << 8000 << false << false << 8000 << 150;
        QTest::newRow("a page held ahead") << 300 << true << false << 10000 << 350;
        QTest::newRow("a page decoded ahead meanwhile") << 8000 << true << true << 10000 << 350;
    }
    void aPageThatFitsAloneOpensInPlaceOfThePageShown() {
        QFETCH(int, shownSide);
        QFETCH(bool, readAhead);
        QFETCH(bool, decodingAhead);
        QFETCH(int, nextSide);
        QFETCH(int, roomMiB);
        ScriptedPlatform sp;
        QTemporaryDir dir;
        auto canvas = shownCanvas();
        QImage scan(8000, 8000, QImage::Format_RGB32);
        scan.fill(QColor(200, 180, 150));
        const QString ahead = readAhead ? saved(dir, "ahead.png", scan, "png") : QString();
        const QString shown = saved(
            dir, "shown.png", shownSide == 8000 ? scan : blockPage(shownSide, shownSide), "png");
        scan = QImage(nextSide, nextSide, QImage::Format_RGB32);
        scan.fill(QColor(90, 120, 60));
        const QString next = saved(dir, "next.png", scan, "png");
        scan = QImage();
        QVERIFY(canvas->SetPicture(shown));
        // Read ahead before the page is asked for, or beside it.
        if (readAhead && !decodingAhead) canvas->mReadAhead({ahead});
        const int opened = inChildWithAddressRoom(qint64(roomMiB) << 20, [&] {
            if (decodingAhead) {
                // Under way once its page has its memory: the page asked for
                // wants memory long before the decoding ends.
                const qint64 before = mappedAddressSpace();
                canvas->mReadAhead({ahead});
                while (mappedAddressSpace() < before + (qint64(240) << 20))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!canvas->SetPicture(next) || !sp.problems().isEmpty()) return 1;
            return canvas->Image.size() == QSize(nextSide, nextSide) &&
                           canvas->Image.pixelColor(nextSide / 2, nextSide / 2) ==
                               QColor(90, 120, 60)
                       ? 0
                       : 2;
        });
        QCOMPARE(opened, 0);
        VERIFY_PLATFORM(sp);
    }

    void jpegBookMode() {
        ScriptedPlatform sp;
        QTemporaryDir dir;
        auto canvas = shownCanvas();
        canvas->pJpegBook = true;
        const QString jpeg = saved(dir, "f2v.jpeg", blockPage(100, 150), "jpeg");
        QVERIFY(canvas->SetPicture(jpeg));
        QCOMPARE(canvas->Image.size(), QSize(200, 300));
        QCOMPARE(canvas->pImageBackup.size(), QSize(200, 300));
        QCOMPARE(canvas->Image.format(), QImage::Format_RGB32);
        // Other formats open at their own size.
        QVERIFY(canvas->SetPicture(saved(dir, "f3r.png", blockPage(100, 150), "png")));
        QCOMPARE(canvas->Image.size(), QSize(100, 150));
        // An unreadable JPEG in book mode is refused with the message.
        sp.expectMessage(kNilObject);
        QVERIFY(!canvas->SetPicture(garbage(dir, "f4r.jpg", "not a jpeg")));
        QCOMPARE(canvas->Image.size(), QSize(100, 150));
        VERIFY_PLATFORM(sp);
    }

    // A page is worked on as an opaque picture laid on white, whichever way
    // it comes in: what shows through is paper, and adjusts like paper.
    void pagesAreOpaqueOnWhite_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("picture") << QString() << QByteArray();
        QTest::newRow("png") << "f1r.png" << QByteArray("png");
        QTest::newRow("tiff") << "f1r.tif" << QByteArray("tiff");
    }
    void pagesAreOpaqueOnWhite() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        ScriptedPlatform sp;
        QTemporaryDir dir;
        auto canvas = shownCanvas();
        const QImage page = seeThroughPage();
        // A picture taken becomes the backup once the next one is taken.
        if (name.isEmpty())
            QVERIFY(canvas->SetPicture(page) && canvas->SetPicture(canvas->Image));
        else
            QVERIFY(canvas->SetPicture(saved(dir, name, page, format.constData())));
        QCOMPARE(canvas->Image.format(), QImage::Format_RGB32);
        QCOMPARE(canvas->Image.pixel(10, 10), qRgb(255, 255, 255));
        QCOMPARE(canvas->Image.pixel(150, 10), qRgb(40, 60, 80));
        QVERIFY(qAbs(qRed(canvas->Image.pixel(10, 50)) - 127) <= 2);
        // The canvas shows white paper there, not its own background.
        canvas->Refresh();
        QCOMPARE(shown(*canvas).pixel(10, 10), qRgb(255, 255, 255));
        canvas->mManipulatePicture(-50, -50, -50, 0, 0, 0, 0);
        QCOMPARE(canvas->Image.format(), QImage::Format_RGB32);
        QCOMPARE(canvas->Image.pixel(10, 10), qRgb(205, 205, 205));
        QCOMPARE(canvas->Image.pixel(150, 10), qRgb(0, 10, 30));
        VERIFY_PLATFORM(sp);
    }

    void palettePagesTakeLabels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "f5r.png" << QByteArray("png");
        QTest::newRow("bmp") << "f5r.bmp" << QByteArray("bmp");
    }
    void palettePagesTakeLabels() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        ScriptedPlatform sp;
        QTemporaryDir dir;
        const QImage page = palettePage();
        const QString path = saved(dir, name, page, format.constData());
        QVERIFY(!path.isEmpty());
        QCOMPARE(QImage(path).format(), QImage::Format_Indexed8);
        auto canvas = shownCanvas();
        QVERIFY(canvas->SetPicture(path));
        QCOMPARE(canvas->Image.format(), QImage::Format_RGB32);
        QCOMPARE(canvas->Image, page.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(canvas->pImageBackup, canvas->Image);
        canvas->mSuperDraw({200}, {100}, {"00012"}, "", "", 30, "", Qt::red);
        const QImage labelled = SmartCanvasProbe::labelled(*canvas);
        QVERIFY(labelled != canvas->pImageBackup);
        QCOMPARE(labelled.pixel(5, 5), page.pixel(5, 5));
        VERIFY_PLATFORM(sp);
    }

    // Whether labels are smoothed is settled when the page is opened: the
    // switch changed later waits for the next page.
    void labelSmoothingSetWhenThePageOpens() {
        ScriptedPlatform sp;
        QTemporaryDir dir;
        QImage white(400, 200, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = saved(dir, "f6r.png", white, "png");
        auto canvas = shownCanvas();

        canvas->pTiffWithoutAntiAlias = true;
        QVERIFY(canvas->SetPicture(path));
        canvas->pTiffWithoutAntiAlias = false;
        canvas->mSuperDraw({300}, {100}, {"00012"}, "■", "▶", 30, "", Qt::red);
        QVERIFY(SmartCanvasProbe::labelled(*canvas) != white);
        QCOMPARE(blendedPixels(SmartCanvasProbe::labelled(*canvas)), 0);
        // A new working copy of the same page keeps the page's setting.
        QVERIFY(canvas->SetPicture(canvas->Image));
        canvas->mSuperDraw({300}, {180}, {"00013"}, "", "", 30, "", Qt::red);
        QCOMPARE(blendedPixels(SmartCanvasProbe::labelled(*canvas)), 0);

        QVERIFY(canvas->SetPicture(path));
        canvas->pTiffWithoutAntiAlias = true;
        canvas->mSuperDraw({300}, {100}, {"00012"}, "■", "▶", 30, "", Qt::red);
        QVERIFY(blendedPixels(SmartCanvasProbe::labelled(*canvas)) > 0);
        VERIFY_PLATFORM(sp);
    }

    void adjustmentsStartFromTheBackup() {
        ScriptedPlatform sp;
        auto canvas = shownCanvas();
        canvas->mManipulatePicture(10, 10, 10, 0.5, 0.5, 0.5, 100);
        QVERIFY(canvas->Image.isNull());

        const QImage page = blockPage(500, 400);
        QVERIFY(canvas->SetPicture(page));
        QVERIFY(canvas->SetPicture(canvas->Image));
        canvas->mSuperDraw({200}, {100}, {"00012"}, "", "", 30, "", Qt::red);
        QVERIFY(SmartCanvasProbe::labelled(*canvas) != page);

        canvas->mManipulatePicture(40, 40, 40, 0.2, 0.2, 0.2, -60);
        const QImage adjusted = canvas->Image.copy();
        QVERIFY(adjusted != page);
        QCOMPARE(canvas->pImageBackup, page);
        // The labels lie over the picture: adjusted under them, they stay.
        QCOMPARE(SmartCanvasProbe::labels(*canvas), 1);
        QVERIFY(SmartCanvasProbe::labelled(*canvas) != adjusted);
        canvas->mManipulatePicture(40, 40, 40, 0.2, 0.2, 0.2, -60);
        QCOMPARE(canvas->Image, adjusted);
        // Labels drawn and the adjusted picture taken again: the next
        // adjustment still starts from the page as loaded, neither from the
        // labels nor from the adjustment before.
        canvas->mSuperDraw({200}, {100}, {"00012"}, "", "", 30, "", Qt::red);
        QVERIFY(canvas->SetPicture(canvas->Image));
        QCOMPARE(canvas->pImageBackup, page);
        canvas->mManipulatePicture(40, 40, 40, 0.2, 0.2, 0.2, -60);
        QCOMPARE(canvas->Image, adjusted);
        // Zero values: the page as loaded, under the label still.
        canvas->mManipulatePicture(0, 0, 0, 0, 0, 0, 0);
        QCOMPARE(canvas->Image, page);
        QCOMPARE(SmartCanvasProbe::labels(*canvas), 1);
        canvas->mManipulatePicture(40, 40, 40, 0.2, 0.2, 0.2, -60);
        QCOMPARE(canvas->Image, adjusted);

        // Without a backup the page stays as it is.
        QVERIFY(!canvas->SetPicture(QImage()));
        canvas->mManipulatePicture(-90, 0, 0, 0, 0, 0, 0);
        QCOMPARE(canvas->Image, adjusted);
        VERIFY_PLATFORM(sp);
    }

    void savingByExtension() {
        ScriptedPlatform sp;
        QTemporaryDir dir;
        SmartCanvas canvas;
        QImage page = blockPage(120, 80);
        page.setPixel(3, 3, qRgb(10, 10, 10));

        QVERIFY(canvas.SavePicture(page, dir.filePath("out.TIFF")));
        const QImage bw(dir.filePath("out.TIFF"));
        QCOMPARE(bw.size(), page.size());
        QCOMPARE(bw.depth(), 1);
        QCOMPARE(bw.pixelColor(3, 3), QColor(Qt::black));

        QVERIFY(canvas.SavePicture(page, dir.filePath("out.png")));
        QCOMPARE(QImage(dir.filePath("out.png")).convertToFormat(QImage::Format_RGB32), page);
        QVERIFY(canvas.SavePicture(page, dir.filePath("out.jpeg")));
        QCOMPARE(QImage(dir.filePath("out.jpeg")).size(), page.size());
        QVERIFY(canvas.SavePicture(page, dir.filePath("out.bmp")));
        QCOMPARE(QImage(dir.filePath("out.bmp")).convertToFormat(QImage::Format_RGB32), page);
        QVERIFY(!canvas.SavePicture(QImage(), dir.filePath("none.png")));

        // A failing format writer is reported; the general writer is not.
        sp.expectMessage("Error: Picture is not saved.");
        QVERIFY(!canvas.SavePicture(page, dir.filePath("missing/out.png")));
        QVERIFY(!canvas.SavePicture(page, dir.filePath("missing/out.bmp")));
        VERIFY_PLATFORM(sp);
    }
};

FOLIVANT_TEST_MAIN(SmartCanvasTest)
#include "tst_smartcanvas.moc"
