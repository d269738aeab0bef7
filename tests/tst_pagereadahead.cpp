// Pages decoded ahead: what is held, for how long, and that a page held is
// the page the file holds now.
#include "TestSupport.h"
#include "platform/PageReadAhead.h"

#include <QDir>
#include <QImage>

namespace {
QImage noisePage(int seed) {
    QImage page(300, 200, QImage::Format_RGB32);
    quint32 state = quint32(seed) * 2654435761u + 1u;
    for (int y = 0; y < page.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    return page;
}

QStringList pageFiles(const QTemporaryDir& dir, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("p%1.png").arg(i));
        noisePage(i).save(file);
        files << file;
    }
    return files;
}
} // namespace

class PageReadAheadTest : public QObject {
    Q_OBJECT
private slots:
    // Stepping through a folder as the browser does: the page opened is
    // the page of its file, and no more than it and its two neighbours are
    // ever held.
    void steppingHoldsThreePagesAtMost() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 8);
        PageReadAhead pages;
        const auto neighbours = [&files](int row) {
            QStringList around;
            if (row + 1 < files.size()) around << files[row + 1];
            if (row > 0) around << files[row - 1];
            return around;
        };
        const QList<int> rows{0, 1, 2, 3, 2, 1, 5, 6, 7, 6};
        for (const int row : rows) {
            const OpenedPicture opened = pages.open(files[row]);
            QCOMPARE(opened.outcome, OpenedPicture::Outcome::Opened);
            QCOMPARE(opened.image, noisePage(row));
            pages.keep(neighbours(row));
            QVERIFY(pages.held() <= 3);
        }
        // A folder left: nothing is held.
        pages.clear();
        QCOMPARE(pages.held(), 0);
    }

    // A folder of one page names no neighbours: the page shown stays held,
    // and showing it again (a font change does) gives the page decoded
    // before, not a new decoding of its file.
    void aPageShownAgainIsNotDecodedAgain() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 1);
        PageReadAhead pages;
        const OpenedPicture first = pages.open(files[0]);
        for (int again = 0; again < 2; ++again) {
            pages.keep({});
            QCOMPARE(pages.held(), 1);
            const OpenedPicture shown = pages.open(files[0]);
            QCOMPARE(shown.outcome, OpenedPicture::Outcome::Opened);
            QCOMPARE(shown.image.cacheKey(), first.image.cacheKey());
        }
    }

    // A page changed or gone after it was decoded ahead is not shown as it
    // was: it is read again and gives what the file gives now.
    void changedFilesAreReadAgain() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 3);
        PageReadAhead pages;
        pages.keep({files[1], files[2]});
        QCOMPARE(pages.open(files[1]).image, noisePage(1));
        QImage(noisePage(9)).copy(0, 0, 200, 100).save(files[2]);
        QCOMPARE(pages.open(files[2]).image, noisePage(9).copy(0, 0, 200, 100));
        pages.keep({files[0]});
        QVERIFY(QFile::remove(files[0]));
        writeBytes(files[0], QByteArray(100, 'x'));
        QCOMPARE(pages.open(files[0]).outcome, OpenedPicture::Outcome::NoResult);
    }
};

FOLIVANT_TEST_MAIN(PageReadAheadTest)
#include "tst_pagereadahead.moc"
