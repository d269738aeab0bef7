#include "TestSupport.h"
#include "platform/PagePicture.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

using Outcome = OpenedPicture::Outcome;

class PagePictureTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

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
            QPdfWriter writer(path);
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
        file.close();
        const OpenedPicture opened = OpenPagePicture(dir.filePath(name));
        QCOMPARE(int(opened.outcome), outcome);
        QVERIFY(opened.image.isNull());
    }

    void missingFile() {
        QCOMPARE(OpenPagePicture(dir.filePath("none.jpg")).outcome, Outcome::NoPicture);
        QCOMPARE(OpenPagePicture(dir.filePath("none.png")).outcome, Outcome::NoResult);
    }
};

FOLIVANT_TEST_MAIN(PagePictureTest)
#include "tst_pagepicture.moc"
