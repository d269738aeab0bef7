#include "SmartCanvasProbe.h"
#include "TestSupport.h"

#include "platform/PictureAdjust.h"
#include "platform/PoolThreads.h"

#include <QSemaphore>
#include <QThread>
#include <cmath>
#include <system_error>
#include <thread>

namespace {
QImage onePixel(QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(1, 1, format);
    picture.setPixel(0, 0, colour);
    return picture;
}

QImage inOrder(const QImage& picture, const PictureAdjustment& a) {
    return ChangeSaturation(ChangeContrast(ChangeBrightnessLinear(picture, a.brightness[0],
                                                                  a.brightness[1], a.brightness[2]),
                                           a.contrast[0], a.contrast[1], a.contrast[2]),
                            a.saturation);
}

// Holds every stack the C library kept from threads that ended (it hands
// those to the next threads without mapping any), so that a new thread
// needs address space of its own.
class StacksHeld {
public:
    void take() {
        // Up to a thread that had to map a stack of its own.
        for (;;) {
            const qint64 before = mappedAddressSpace();
            std::thread([this] { mNever.acquire(); }).detach();
            if (mappedAddressSpace() - before >= qint64(1) << 20) return;
        }
    }

private:
    QSemaphore mNever;
};
} // namespace

class PictureAdjustTest : public QObject {
    Q_OBJECT
private slots:
    void zeroGivesTheInputBack() {
        const QImage picture = noisePicture(64, 48);
        QCOMPARE(AdjustPicture(picture, PictureAdjustment()), picture);
        QCOMPARE(ChangeBrightnessLinear(picture, 0, 0, 0), picture);
        QCOMPARE(ChangeContrast(picture, 0, 0, 0), picture);
        QCOMPARE(ChangeSaturation(picture, 0), picture);
        QVERIFY(AdjustPicture(QImage(), PictureAdjustment::uniform(10, 0.2, 5)).isNull());
    }

    void knownPixel_data() {
        QTest::addColumn<QRgb>("input");
        QTest::addColumn<int>("which"); // 0 brightness, 1 contrast, 2 saturation
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("brightness per channel, clamped")
            << qRgb(10, 20, 30) << 0 << 5.0 << -30.0 << 300.0 << qRgb(15, 0, 255);
        QTest::newRow("brightness rounds half up")
            << qRgb(10, 10, 10) << 0 << 0.5 << 0.4 << -0.5 << qRgb(11, 10, 10);
        QTest::newRow("contrast raised, lowered, clamped")
            << qRgb(200, 100, 50) << 1 << 0.5 << -1.0 << 1.0 << qRgb(236, 128, 0);
        QTest::newRow("saturation to grey")
            << qRgb(200, 100, 50) << 2 << -255.0 << 0.0 << 0.0 << qRgb(124, 124, 124);
        QTest::newRow("saturation doubled")
            << qRgb(200, 100, 50) << 2 << 255.0 << 0.0 << 0.0 << qRgb(255, 76, 0);
        // Red lands on 86.5 exactly: rounded up, not lost below in fractions.
        QTest::newRow("saturation rounds half up")
            << qRgb(128, 12, 0) << 2 << -128.0 << 0.0 << 0.0 << qRgb(87, 29, 23);
    }
    void knownPixel() {
        QFETCH(QRgb, input);
        QFETCH(int, which);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(QRgb, expected);
        const QImage picture = onePixel(input);
        QImage result;
        if (which == 0)
            result = ChangeBrightnessLinear(picture, red, green, blue);
        else if (which == 1)
            result = ChangeContrast(picture, red, green, blue);
        else
            result = ChangeSaturation(picture, int(red));
        QCOMPARE(result.pixel(0, 0), expected);
        QCOMPARE(picture.pixel(0, 0), input);
    }

    // Every value of every channel through brightness then contrast, on a
    // line long enough for the wide steps and with a tail beyond them, as
    // the formulas give it.
    void everyValueThroughTheTables() {
        QImage picture(256 + 13, 2, QImage::Format_RGB32);
        for (int x = 0; x < picture.width(); ++x) {
            const int v = x % 256;
            picture.setPixel(x, 0, qRgb(v, 255 - v, (v * 7) & 255));
            picture.setPixel(x, 1, qRgb((v * 3) & 255, v, 255 - v));
        }
        PictureAdjustment a;
        const double brightness[3] = {12.5, -40, 0};
        const double contrast[3] = {0.37, 0, -0.6};
        for (int c = 0; c < 3; ++c) {
            a.brightness[c] = brightness[c];
            a.contrast[c] = contrast[c];
        }
        const auto round = [](double value) {
            return value <= 0 ? 0 : value >= 255 ? 255 : int(std::floor(value + 0.5));
        };
        const auto channel = [&](int v, int c) {
            return round((round(v + brightness[c]) - 128) * (1.0 + contrast[c]) + 128);
        };
        const QImage result = AdjustPicture(picture, a);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb in = picture.pixel(x, y);
                QCOMPARE(result.pixel(x, y),
                         qRgb(channel(qRed(in), 0), channel(qGreen(in), 1), channel(qBlue(in), 2)));
            }
    }

    void oneFusedPassEqualsTheThreeInOrder() {
        const QImage picture = noisePicture(97, 61);
        const QImage before = picture.copy();
        PictureAdjustment a = PictureAdjustment::uniform(0, 0, -90);
        a.brightness[0] = 40;
        a.brightness[2] = -25.5;
        a.contrast[1] = 0.35;
        a.contrast[2] = -0.6;
        const QImage fused = AdjustPicture(picture, a);
        QCOMPARE(fused, inOrder(picture, a));
        QCOMPARE(picture, before);
        QCOMPARE(AdjustPicture(picture, a), fused);
        // The order counts: contrast before brightness gives another page.
        const QImage swapped =
            ChangeBrightnessLinear(ChangeContrast(picture, 0, 0.35, -0.6), 40, 0, -25.5);
        QVERIFY(ChangeSaturation(swapped, -90) != fused);
    }

    // Opaque pixels of a premultiplied picture go through the saturation
    // tables pixel by pixel, those of a plain 32-bit picture through the
    // arithmetic line: both must give the same colours.
    void bothWaysOfSaturatingAgree_data() {
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("contrast");
        QTest::addColumn<int>("saturation");
        QTest::newRow("more colour") << 0.0 << 0.0 << 80;
        QTest::newRow("less colour") << 0.0 << 0.0 << -128;
        QTest::newRow("grey") << 0.0 << 0.0 << -255;
        QTest::newRow("most colour") << 0.0 << 0.0 << 255;
        QTest::newRow("after the tables") << 40.0 << 0.3 << 80;
        QTest::newRow("after darkening") << -90.0 << -0.4 << 200;
    }
    void bothWaysOfSaturatingAgree() {
        QFETCH(double, brightness);
        QFETCH(double, contrast);
        QFETCH(int, saturation);
        const QImage plain = noisePicture(257, 63);
        const QImage premultiplied = plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const PictureAdjustment a = PictureAdjustment::uniform(brightness, contrast, saturation);
        QCOMPARE(AdjustPicture(premultiplied, a).convertToFormat(QImage::Format_RGB32),
                 AdjustPicture(plain, a));
    }

    void bandsOfAWholePageMatchSmallPieces() {
        // Large enough to be split over threads; the pieces are not.
        const QImage page = noisePicture(1500, 1400);
        const PictureAdjustment a = PictureAdjustment::uniform(33, -0.25, 120);
        const QImage whole = AdjustPicture(page, a);
        for (const QRect piece : {QRect(0, 0, 1500, 3), QRect(0, 172, 1500, 8),
                                  QRect(0, 699, 1500, 4), QRect(0, 1396, 1500, 4)})
            QCOMPARE(whole.copy(piece), AdjustPicture(page.copy(piece), a));
    }

    // Where no thread can start (the address space left holds the pages
    // but not a thread's stack), a page adjusted on the browser's canvas
    // comes out as it does where threads start, and the program goes on.
    void aPageIsAdjustedWhenNoThreadCanStart() {
        if (QThread::idealThreadCount() < 2) QSKIP("On one processor no page is split.");
        auto canvas = shownCanvas();
        QVERIFY(canvas);
        QVERIFY(canvas->SetPicture(noisePicture(2000, 1500)));
        // Adjusted once already: the next adjustment writes over its memory.
        canvas->mManipulatePicture(-40, -40, -40, 0.2, 0.2, 0.2, 50);
        const QImage expected =
            AdjustPicture(canvas->pImageBackup, PictureAdjustment::uniform(25, -0.3, -70));
        StacksHeld stacks;
        const int child = inChildWithAddressRoom(
            qint64(4) << 20,
            [&] {
                canvas->mManipulatePicture(25, 25, 25, -0.3, -0.3, -0.3, -70);
                if (canvas->Image != expected) return 1;
                return threadCanStart() ? 2 : 0;
            },
            [&stacks] { stacks.take(); });
        QVERIFY2(child != 2, "a thread could start in the child: the test proves nothing");
        QCOMPARE(child, 0);
    }

    void recycledMemoryNeverChangesAnotherHolder() {
        const QImage page = noisePicture(300, 200);
        const PictureAdjustment a = PictureAdjustment::uniform(20, 0.1, 30);
        const QImage expected = AdjustPicture(page, a);

        QImage old = AdjustPicture(page, PictureAdjustment::uniform(-50, 0, 0));
        const uchar* memory = old.constBits();
        const QImage reused = AdjustPicture(page, a, std::move(old));
        QCOMPARE(reused, expected);
        QCOMPARE(reused.constBits(), memory);

        QImage shared = AdjustPicture(page, PictureAdjustment::uniform(-50, 0, 0));
        const QImage otherHolder = shared;
        const QImage kept = otherHolder.copy();
        QCOMPARE(AdjustPicture(page, a, std::move(shared)), expected);
        QCOMPARE(otherHolder, kept);
    }

    void alphaAndFormatAreKept() {
        const QImage picture = onePixel(qRgba(100, 50, 20, 128), QImage::Format_ARGB32);
        const QImage result = ChangeBrightnessLinear(picture, 10, 10, 10);
        QCOMPARE(result.format(), QImage::Format_ARGB32);
        QCOMPARE(result.pixel(0, 0), qRgba(110, 60, 30, 128));

        QImage grey(4, 4, QImage::Format_Grayscale8);
        grey.fill(100);
        const QImage lifted = ChangeBrightnessLinear(grey, 5, 5, 5);
        QCOMPARE(lifted.format(), QImage::Format_RGB32);
        QCOMPARE(lifted.pixel(3, 3), qRgb(105, 105, 105));
    }
};

FOLIVANT_TEST_MAIN(PictureAdjustTest)
#include "tst_pictureadjust.moc"
