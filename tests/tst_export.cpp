#include "EditionTestSupport.h"
#include "app/App.h"
#include "edition/PageExport.h"
#include "platform/InputBlocker.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <optional>

namespace {
const QString kFirst = QStringLiteral("Please create a new folder, to put the new images in. ");
const QString kFinished = QStringLiteral("The Exportation is finished!");
const QString kRefused = QStringLiteral(
    "The marked images cannot be put in the folder of the page images. Please choose a new "
    "folder.");
const QColor kRed(255, 0, 0);
const QStringList kBlocked{"p04.png", "p05.png", "p19.png"};

QString notWritten(const QString& path) {
    return QStringLiteral("The exported image \"%1\" could not be written.").arg(path);
}

// Groups written "page:entry,entry".
QList<ExportGroup> groupsOf(const QStringList& texts) {
    QList<ExportGroup> groups;
    for (const QString& text : texts)
        groups.append({text.section(u':', 0, 0), text.section(u':', 1).split(u',')});
    return groups;
}

bool isWhite(QRgb rgb) {
    return qRed(rgb) > 250 && qGreen(rgb) > 250 && qBlue(rgb) > 250;
}

// The box of the pixels that are not white within an area of the page.
QRect inkIn(const QImage& page, const QRect& area) {
    QRect ink;
    const QRect inside = area & page.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!isWhite(page.pixel(x, y))) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}
} // namespace

class ExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;

    // The tool window on a folder holding these pages (white, 400 x 300)
    // and these rows, its labels red.
    ToolWindow* openFolder(ScriptedPlatform& sp, const QTemporaryDir& folder,
                           const QStringList& pages, const QStringList& rows) {
        makePages(folder, pages, 400, 300);
        writePositionData(folder.filePath("ImagePositiondata"), rowsOf(rows));
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        sp.expectColor(true, kRed);
        QTest::mouseClick(tool->ColorRect[0], Qt::LeftButton);
        return tool;
    }

    // Chooses "Export images" (index 0) or "Export current image" (1) in
    // the window's menu, answering the folder chooser with `target`; the
    // messages after it are expected in their order.
    void exportTo(ScriptedPlatform& sp, QWidget* window, int index, const QString& target,
                  const QStringList& messages) {
        sp.expectMessage(kFirst);
        sp.expectFolder(target);
        for (const QString& message : messages)
            sp.expectMessage(message);
        QAction* item = menuItem(window, "EtcExportImages", index);
        QVERIFY(item->isEnabled());
        item->trigger();
    }

private slots:
    void init() {
        QVERIFY(mPrefs.isValid());
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        App::ImplicitInstance()->pFillListWinShown = false;
    }

    void cleanup() { closeEditionWindows(); }

    void exportRowsAndGroups_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("currentOnly");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("groups");

        const QStringList split{"01|a.jpg|10=20", "02|a.jpg|10=50", "03|b.jpg|30=40",
                                "04|A.JPG|10=80", "05||",           "06|b.jpg|30=90"};
        QTest::newRow("every page, split runs gathered")
            << split << false << 0
            << QStringList{"a.jpg:01=10=20,02=10=50,04=10=80", "b.jpg:03=30=40,06=30=90", ":05="};
        QTest::newRow("current: the first run from the top")
            << split << true << 3 << QStringList{"a.jpg:01=10=20,02=10=50"};
        QTest::newRow("current: another page's first run")
            << split << true << 5 << QStringList{"b.jpg:03=30=40"};
        QTest::newRow("current: a row without a page") << split << true << 4 << QStringList{":05="};
        QTest::newRow("current: no row selected")
            << QStringList{"01|a.jpg|1=2", "02||", "03||"} << true << -1 << QStringList{":02=,03="};
        QTest::newRow("case differences keep the first spelling")
            << QStringList{"1|F1.Tif|5=6", "2|f1.tif|7=8"} << false << -1
            << QStringList{"F1.Tif:1=5=6,2=7=8"};
        QTest::newRow("empty list") << QStringList() << false << -1 << QStringList();
        QTest::newRow("empty list, current") << QStringList() << true << -1 << QStringList();
    }

    void exportRowsAndGroups() {
        QFETCH(QStringList, rows);
        QFETCH(bool, currentOnly);
        QFETCH(int, selected);
        QFETCH(QStringList, groups);
        QCOMPARE(exportGroups(exportRows(rowsOf(rows), currentOnly, selected)), groupsOf(groups));
    }

    // Each page under its own name and in its own format, as large as its
    // source, with red labels; missing pages and rows without a page are
    // passed over without a word.
    void everyPageInItsFormat() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool = openFolder(sp, folder, {"a.png", "b.tif", "c.jpeg", "e.bmp"},
                                      {"01|a.png|300=100", "02|a.png|10=200", "03|b.tif|200=150",
                                       "04|c.jpeg|200=150", "05|d.jpg|200=150", "06||", "07|e.bmp|",
                                       "08|e.bmp|120"});
        exportTo(sp, tool, 0, target.path(), {kFinished});
        QCOMPARE(filesIn(target.path()), (QStringList{"a.png", "b.tif", "c.jpeg", "e.bmp"}));
        QVERIFY(bytesOf(target.filePath("a.png")).startsWith("\x89PNG"));
        const QByteArray tiff = bytesOf(target.filePath("b.tif"));
        QVERIFY(tiff.startsWith("II*") || tiff.startsWith("MM"));
        QVERIFY(bytesOf(target.filePath("c.jpeg")).startsWith("\xFF\xD8"));
        QVERIFY(bytesOf(target.filePath("e.bmp")).startsWith("BM"));
        for (const QString& page : QStringList{"a.png", "b.tif", "c.jpeg", "e.bmp"})
            QCOMPARE(QImage(target.filePath(page)).size(), QSize(400, 300));
        for (const QString& page : QStringList{"b.tif", "c.jpeg"}) {
            const QImage marked(target.filePath(page));
            QVERIFY(!inkIn(marked, QRect(150, 120, 51, 40)).isEmpty());
            QVERIFY(qRed(marked.pixel(inkIn(marked, marked.rect()).center())) > 150);
        }
        // Rows without both an X and a Y draw nothing.
        QVERIFY(inkIn(QImage(target.filePath("e.bmp")), QRect(0, 0, 400, 300)).isEmpty());
        // The sources stay as they were, and the list and page too.
        QVERIFY(inkIn(QImage(folder.filePath("a.png")), QRect(0, 0, 400, 300)).isEmpty());
        QVERIFY(tool->PB->isHidden());
        VERIFY_PLATFORM(sp);
    }

    // A label ends at its X and straddles its Y; one that would start left
    // of the page starts at its edge.
    void labelPlacement_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("28") << 9;
        QTest::newRow("40") << 15;
    }

    void labelPlacement() {
        QFETCH(int, size);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool =
            openFolder(sp, folder, {"a.png"}, {"0012|a.png|300=100", "0013|a.png|10=200"});
        tool->LineNUmSizePU->setCurrentIndex(size);
        exportTo(sp, tool, 0, target.path(), {kFinished});
        const QImage marked(target.filePath("a.png"));
        const int px = leadingNumber(tool->LineNUmSizePU->currentText());

        const QRect first = inkIn(marked, QRect(0, 100 - px, 400, 2 * px));
        QVERIFY(first.right() <= 300);
        QVERIFY(first.right() >= 300 - 4);
        QVERIFY(first.top() < 100 && first.bottom() > 100);
        QVERIFY(first.height() <= px);
        // "0012►" in the default font is several digits wide.
        QVERIFY(first.width() > px * 2);
        QVERIFY(inkIn(marked, QRect(301, 0, 99, 300)).isEmpty());
        QCOMPARE(QColor(marked.pixel(first.center())).red(), 255);

        const QRect second = inkIn(marked, QRect(0, 200 - px, 400, 2 * px));
        QVERIFY(second.left() <= 3);
        QVERIFY(second.right() > 10);
        QVERIFY(second.top() < 200 && second.bottom() > 200);
        QCOMPARE(second.width(), first.width());
        VERIFY_PLATFORM(sp);
    }

    void currentPageOnlyTakesItsFirstRun() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool = openFolder(
            sp, folder, {"a.png", "b.png"},
            {"01|a.png|300=50", "02|b.png|300=50", "03|a.png|300=150", "04|A.png|300=250"});
        // The selected row is in the second run of its page.
        tool->LB->setSelectedRow(3);
        exportTo(sp, tool, 1, target.path(), {kFinished});
        QCOMPARE(filesIn(target.path()), QStringList{"a.png"});
        const QImage marked(target.filePath("a.png"));
        QVERIFY(!inkIn(marked, QRect(0, 20, 400, 60)).isEmpty());
        QVERIFY(inkIn(marked, QRect(0, 100, 400, 200)).isEmpty());

        // The page window's menu exports the same way.
        QTemporaryDir again;
        exportTo(sp, CanvasWin::ImplicitInstance(), 1, again.path(), {kFinished});
        QCOMPARE(bytesOf(again.filePath("a.png")), bytesOf(target.filePath("a.png")));
        VERIFY_PLATFORM(sp);
    }

    void refusedTarget_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the image folder") << "folder";
        QTest::newRow("a link to it") << "link";
        QTest::newRow("a link to a link to it") << "link to link";
        QTest::newRow("the folder a page links to") << "page link";
    }

    void refusedTarget() {
        QFETCH(QString, how);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir links;
        ToolWindow* tool = openFolder(sp, folder, {"a.png"}, {"01|a.png|300=100"});
        QString target = folder.path();
        if (how.startsWith("link")) {
            target = links.filePath("pages");
            QVERIFY(QFile::link(folder.path(), target));
        }
        if (how == "link to link") {
            target = links.filePath("pages again");
            QVERIFY(QFile::link(links.filePath("pages"), target));
        }
        if (how == "page link") {
            // The page is a link to a file of the same name elsewhere.
            target = links.path();
            QVERIFY(QFile::rename(folder.filePath("a.png"), links.filePath("a.png")));
            QVERIFY(QFile::link(links.filePath("a.png"), folder.filePath("a.png")));
        }
        const QByteArray before = bytesOf(folder.filePath("a.png"));
        exportTo(sp, tool, 0, target, {kRefused});
        // Nothing more: no finished message.
        QCOMPARE(bytesOf(folder.filePath("a.png")), before);
        QVERIFY(tool->PB->isHidden());
        VERIFY_PLATFORM(sp);
        QCOMPARE(sp.log.last(), "message: " + kRefused);
    }

    // Links already in the target folder are replaced by the marked pages;
    // nothing they point to is written, a page of the image folder least of
    // all.
    void linksInTargetAreReplaced() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        QTemporaryDir outside;
        const QStringList pages{"p01.jpg", "p02.jpg", "p03.jpg", "p04.jpg"};
        ToolWindow* tool = openFolder(
            sp, folder, pages,
            {"1|p01.jpg|300=100", "2|p02.jpg|300=100", "3|p03.jpg|300=100", "4|p04.jpg|300=100"});
        const QString victim = outside.filePath("victim.txt");
        writeBytes(victim, "the user's own file\n");
        QVERIFY(QFile::link(folder.filePath("p02.jpg"), target.filePath("p01.jpg")));
        QVERIFY(QFile::link(folder.filePath("p02.jpg"), target.filePath("p02.jpg")));
        QVERIFY(QFile::link(victim, target.filePath("p03.jpg")));
        QVERIFY(QFile::link(target.filePath("p01.jpg"), target.filePath("p04.jpg")));
        QHash<QString, QByteArray> before;
        for (const QString& page : pages)
            before.insert(page, bytesOf(folder.filePath(page)));

        exportTo(sp, tool, 0, target.path(), {kFinished});
        for (const QString& page : pages) {
            QCOMPARE(bytesOf(folder.filePath(page)), before.value(page));
            QVERIFY(!QFileInfo(target.filePath(page)).isSymLink());
            const QImage marked(target.filePath(page));
            QVERIFY(!inkIn(marked, QRect(200, 80, 101, 40)).isEmpty());
        }
        QCOMPARE(bytesOf(victim), QByteArray("the user's own file\n"));
        QCOMPARE(filesIn(target.path()), pages);
        VERIFY_PLATFORM(sp);
    }

    // A page that a full disk or a size limit cuts short is left out (an
    // older file of its name stays) and named; the others are written.
    void pageCutShortIsLeftOut_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("size limit") << false;
        QTest::newRow("full disk") << true;
    }
    void pageCutShortIsLeftOut() {
        QFETCH(bool, fullDisk);
        SmallDisk disk(128);
        if (fullDisk && !disk.mounted()) QSKIP("a small disk of its own takes the superuser");
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir plain;
        ToolWindow* tool = openFolder(sp, folder, {"a.png", "b.jpg", "c.png"},
                                      {"1|a.png|300=100", "2|b.jpg|300=100", "3|c.png|300=100"});
        // A page of noise, which packs to far more than the small disk
        // holds; the size limit falls on the last byte of its marked copy.
        QVERIFY(noisePicture(800, 600).save(folder.filePath("b.jpg"), "JPEG", 95));
        QImage marked = ToolWindow::mImageOpen(folder.filePath("b.jpg"));
        ToolWindow::mImageDrawLineNum(marked, {"2=300=100"}, {kRed, 28});
        QVERIFY(ToolWindow::mImageSave(marked, plain.filePath("whole.jpg")));
        const qint64 whole = QFileInfo(plain.filePath("whole.jpg")).size();
        QVERIFY(QFile::remove(plain.filePath("whole.jpg")));
        const QString target = fullDisk ? disk.path() : plain.path();
        writeBytes(QDir(target).filePath("b.jpg"), "old\n");
        sp.expectMessage(kFirst);
        sp.expectFolder(target);
        sp.expectMessage(notWritten(QDir(target).filePath("b.jpg")));
        sp.expectMessage(kFinished);
        std::optional<FileSizeLimit> limit;
        if (!fullDisk) limit.emplace(whole - 1);
        // One page at a time, so that only the page that meets the full
        // disk fails.
        tool->mExportImages(false, 1);
        limit.reset();
        QCOMPARE(filesIn(target), (QStringList{"a.png", "b.jpg", "c.png"}));
        QCOMPARE(bytesOf(QDir(target).filePath("b.jpg")), QByteArray("old\n"));
        for (const char* page : {"a.png", "c.png"})
            QCOMPARE(QImage(QDir(target).filePath(page)).size(), QSize(400, 300));
        VERIFY_PLATFORM(sp);
    }

    void cancelledChooserWritesNothing() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        ToolWindow* tool = openFolder(sp, folder, {"a.png"}, {"01|a.png|300=100"});
        const QStringList before = filesIn(folder.path());
        QSignalSpy progress(tool->PB, &QProgressBar::valueChanged);
        exportTo(sp, tool, 0, QString(), {});
        QCOMPARE(filesIn(folder.path()), before);
        QCOMPARE(progress.count(), 0);
        QVERIFY(!sp.log.contains("message: " + kFinished));
        VERIFY_PLATFORM(sp);
    }

    // 25 pages step the bar at 0, 10 and 20; pages that cannot be written
    // are reported in list order, whatever order they were worked on in,
    // and leave nothing half written.
    void progressAndFailuresInListOrder() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        QStringList pages;
        QStringList rows;
        for (int k = 1; k <= 25; ++k) {
            const QString page = QStringLiteral("p%1.png").arg(k, 2, 10, QChar(u'0'));
            pages << page;
            rows << QStringLiteral("%1|%2|200=%3").arg(k).arg(page).arg(20 + 10 * k);
        }
        ToolWindow* tool = openFolder(sp, folder, pages, rows);
        // A folder where a page should go cannot be replaced by the page.
        for (const QString& blocked : kBlocked)
            QVERIFY(QDir(target.path()).mkdir(blocked));
        QList<int> values;
        QList<int> maxima;
        connect(tool->PB, &QProgressBar::valueChanged, this, [&](int value) {
            values << value;
            maxima << tool->PB->maximum();
            QVERIFY(tool->PB->isVisible());
        });
        sp.expectMessage(kFirst);
        sp.expectFolder(target.path());
        for (const QString& blocked : kBlocked)
            sp.expectMessage(notWritten(target.filePath(blocked)));
        sp.expectMessage(kFinished);
        tool->mExportImages(false);
        QCOMPARE(values, (QList<int>{0, 10, 20}));
        QCOMPARE(maxima, (QList<int>{24, 24, 24}));
        QVERIFY(tool->PB->isHidden());
        QCOMPARE(filesIn(target.path()), pages);
        for (const QString& blocked : kBlocked)
            QVERIFY(QFileInfo(target.filePath(blocked)).isDir());
        VERIFY_PLATFORM(sp);
    }

    // Pages worked on side by side give the very files of one page at a
    // time.
    void sideBySideWritesWhatOneByOneWrites() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir one;
        QTemporaryDir many;
        QStringList pages;
        QStringList rows;
        for (int k = 1; k <= 9; ++k) {
            pages << QStringLiteral("f%1.jpg").arg(k);
            for (int line = 0; line < 6; ++line)
                rows << QStringLiteral("%1%2|f%1.jpg|%3=%4")
                            .arg(k)
                            .arg(line)
                            .arg(100 + 40 * k)
                            .arg(30 + 40 * line);
        }
        ToolWindow* tool = openFolder(sp, folder, pages, rows);
        for (const auto& [target, pagesAtOnce] : {std::pair{one.path(), 1}, {many.path(), 4}}) {
            sp.expectMessage(kFirst);
            sp.expectFolder(target);
            sp.expectMessage(kFinished);
            tool->mExportImages(false, pagesAtOnce);
        }
        QCOMPARE(filesIn(many.path()), pages);
        for (const QString& page : pages)
            QCOMPARE(bytesOf(many.filePath(page)), bytesOf(one.filePath(page)));
        VERIFY_PLATFORM(sp);
    }

    void inputIsDroppedWhileBlocked() {
        QLineEdit field;
        field.show();
        {
            const InputBlocker blocker;
            QTest::keyClicks(&field, "12");
            QTest::mouseClick(&field, Qt::LeftButton);
        }
        QCOMPARE(field.text(), QString());
        QTest::keyClicks(&field, "34");
        QCOMPARE(field.text(), QString("34"));
    }
};

FOLIVANT_TEST_MAIN(ExportTest)
#include "tst_export.moc"
