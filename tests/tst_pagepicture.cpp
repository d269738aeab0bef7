/*
 * Writes small or damaged picture files to disk, opens them with OpenPagePicture and compares the
 * outcome, and for pages that open also the size, pixel ratio or pixel format. A failure has one
 * of three outcomes, NoPicture, NoResult or NoMemory, and the tests pin down which one a given
 * kind of file yields. Most cases are tables: a _data slot fills the rows and the slot of the same
 * name runs once per row, fetching columns by name. The memory test first opens its sound pages
 * without a limit, then opens every page again with limited address room.
 */
#include "TestSupport.h"
#include "platform/PagePicture.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>

using Outcome = OpenedPicture::Outcome;

// The directory lasts as long as the test object, so files of one test are still there for the
// next, and names such as d.tif are written again over the old ones. The names used by missingFile
// must not be written by any other test.
class PagePictureTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The format is passed explicitly, so the spelling of the suffix has no say in what is
    // written.
    QString page(const QString& name, const char* format) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        const QString path = dir.filePath(name);
        image.save(path, format);
        return path;
    }

private slots:
    void opensByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg");
        QTest::newRow("JPEG upper case") << "b.JPEG" << QByteArray("jpeg");
        QTest::newRow("png") << "c.png" << QByteArray("png");
        QTest::newRow("tif") << "d.tif" << QByteArray("tiff");
        QTest::newRow("bmp") << "e.bmp" << QByteArray("bmp");
        // Qt's image reader takes @2x at the end of a base name as a pixel ratio of 2, which would
        // make this 40 x 30 page count as 20 x 15; the test wants 1.0.
        QTest::newRow("retina-like name") << "f@2x.png" << QByteArray("png");
    }
    void opensByExtension() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const OpenedPicture opened = OpenPagePicture(page(name, format.constData()));
        QCOMPARE(opened.outcome, Outcome::Opened);
        QCOMPARE(opened.image.size(), QSize(40, 30));
        QCOMPARE(opened.image.devicePixelRatio(), 1.0);
        QVERIFY(opened.image.format() == QImage::Format_RGB32 ||
                opened.image.format() == QImage::Format_ARGB32_Premultiplied);
    }

    void pdfOpensAsFirstPageAt72Dpi() {
        const QString path = dir.filePath("scan.pdf");
        {
            // The painter is declared after the writer and so is destroyed first; both are gone at
            // the closing brace, which completes the file before it is opened.
            QPdfWriter writer(path);
            // A point is 1/72 inch, so at 72 dpi 144 x 72 points give 144 x 72 pixels.
            writer.setPageSize(QPageSize(QSizeF(144, 72), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            painter.fillRect(QRect(0, 0, 100, 100), Qt::black);
            writer.newPage();
        }
        const OpenedPicture opened = OpenPagePicture(path);
        QCOMPARE(opened.outcome, Outcome::Opened);
        QCOMPARE(opened.image.size(), QSize(144, 72));
    }

    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        // The length is given because the bytes contain zeros, where a length taken from the C
        // string would stop. The data ends inside the IHDR chunk.
        const QByteArray pngHead("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x28\0\0\0\x1e\x08\x02", 25);
        QTest::newRow("damaged png") << "d.png" << pngHead << int(Outcome::NoResult);
        QTest::newRow("unreadable tif")
            << "d.tif" << QByteArray("not a tiff") << int(Outcome::NoPicture);
        QTest::newRow("unreadable jpg")
            << "d.jpg" << QByteArray("not a jpeg") << int(Outcome::NoPicture);
        QTest::newRow("pict has no reader")
            << "d.pict" << QByteArray(600, 'x') << int(Outcome::NoPicture);
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // QFile buffers what it writes; closing puts the bytes on disk before the page is opened.
        file.close();
        const OpenedPicture opened = OpenPagePicture(dir.filePath(name));
        QCOMPARE(int(opened.outcome), outcome);
        QVERIFY(opened.image.isNull());
    }

    // An 8000 x 8000 page opened where the memory it takes cannot all be
    // had: wanting it for the reader's picture, for the 32-bit copy of a
    // 16-bit picture, or for the coefficients a progressive JPEG's decoder
    // holds, it is said to want memory; a damaged file under the same
    // limit is still a damaged file, and each page opens with room enough.
    void aPageWithoutItsMemoryIsNotADamagedFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("outcome");
        constexpr qint64 mib = qint64(1) << 20;
        // 244 MiB at 32 bits, 488 MiB at 16 bits a channel; a progressive
        // JPEG's decoder holds 183 MiB of coefficients beside its picture.
        QTest::newRow("the reader's picture")
            << "a.png" << QImage::Format_RGB32 << false << 100 * mib << int(Outcome::NoMemory);
        // The 488 MiB picture fits in 600 MiB, but not together with its 244 MiB copy, 732 MiB in
        // all.
        QTest::newRow("the 32-bit copy")
            << "b.png" << QImage::Format_RGBA64 << false << 600 * mib << int(Outcome::NoMemory);
        // Picture and coefficients each fit alone in 320 MiB, but together they take 427 MiB.
        QTest::newRow("the progressive JPEG's coefficients")
            << "c.jpg" << QImage::Format_RGB32 << true << 320 * mib << int(Outcome::NoMemory);
        QTest::newRow("a damaged JPEG")
            << "d.jpg" << QImage::Format_Invalid << false << 100 * mib << int(Outcome::NoPicture);
        QTest::newRow("a damaged PNG")
            << "e.png" << QImage::Format_Invalid << false << 100 * mib << int(Outcome::NoResult);
    }
    void aPageWithoutItsMemoryIsNotADamagedFile() {
        QFETCH(QString, name);
        QFETCH(QImage::Format, format);
        QFETCH(bool, progressive);
        QFETCH(qint64, room);
        QFETCH(int, outcome);
        const QString path = dir.filePath(name);
        // Format_Invalid marks the rows whose file is filler bytes instead of an encoded picture.
        if (format == QImage::Format_Invalid) {
            writeBytes(path, QByteArray(4000, 'x'));
        } else {
            QImage picture(8000, 8000, QImage::Format_RGB32);
            picture.fill(QColor(200, 180, 150));
            QPainter(&picture).fillRect(500, 500, 7000, 100, Qt::black);
            QImageWriter writer(path);
            writer.setProgressiveScanWrite(progressive);
            QVERIFY(writer.write(picture.convertToFormat(format)));
            // Opening without a limit first shows that the file is sound, so a failure below comes
            // from the limit.
            QCOMPARE(OpenPagePicture(path).outcome, Outcome::Opened);
        }
        QCOMPARE(
            inChildWithAddressRoom(room, [&path] { return int(OpenPagePicture(path).outcome); }),
            outcome);
        QFile::remove(path);
    }

    void missingFile() {
        QCOMPARE(OpenPagePicture(dir.filePath("none.jpg")).outcome, Outcome::NoPicture);
        // A missing file gives the same outcome as a damaged one of its kind: NoPicture for JPEG,
        // NoResult for PNG.
        QCOMPARE(OpenPagePicture(dir.filePath("none.png")).outcome, Outcome::NoResult);
    }
};

FOLIVANT_TEST_MAIN(PagePictureTest)
#include "tst_pagepicture.moc"
