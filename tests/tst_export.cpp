#include "EditionTestSupport.h"
#include "app/App.h"
#include "edition/PageExport.h"
#include "platform/InputBlocker.h"
#include "platform/PageReadAhead.h"
#include "platform/PictureWriters.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
const QString kFirst = QStringLiteral("Please create a new folder, to put the new images in. ");
const QString kFinished = QStringLiteral("The Exportation is finished!");
const QString kRefused = QStringLiteral(
    "The marked images cannot be put in the folder of the page images. Please choose a new "
    "folder.");
const QString kCloseUnsaved("La liste n'a pas été sauvegardée: les positions enregistrées depuis "
                            "la dernière sauvegarde seront perdues.\nFermer sans sauvegarder ?");
const QColor kRed(255, 0, 0);
const QStringList kBlocked{"p04.png", "p05.png", "p19.png"};

// The message naming the pages an export into `folder` left out, each line
// after the count "reason: names".
QString leftOut(const QString& folder, int count, const QStringList& lines) {
    const QString head = count == 1
                             ? QStringLiteral("1 page was not exported to \"%1\".").arg(folder)
                             : QStringLiteral("%1 pages were not exported to \"%2\".")
                                   .arg(QString::number(count), folder);
    return (QStringList{head} + lines).join(u'\n');
}

// The line of that message naming the pages whose names in the target
// already belong to page images or to pages exported before them.
QString namesTaken(const QString& names) {
    return QStringLiteral("Name taken there by a page image or by another exported image: %1.")
        .arg(names);
}

// Groups written "page:entry,entry", their items in the folder given
// apart (empty for none).
QList<ExportGroup> groupsOf(const QStringList& texts, const QString& folder,
                            const QStringList& items) {
    QList<ExportGroup> groups;
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const QString& text = texts.at(k);
        groups.append({text.section(u':', 0, 0),
                       items.at(k).isEmpty() ? QString() : QDir(folder).filePath(items.at(k)),
                       text.section(u':', 1).split(u',')});
    }
    return groups;
}

// Where a system tool is, also where the search path leaves out the
// superuser's folders; empty when it is not installed.
QString toolPath(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : found;
}

// Runs a system tool to its end; false when it cannot run or fails.
bool runs(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(toolPath(program), arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

// A folder mounted for as long as this lives; `reason` says why not when
// the machine refuses.
class Mount {
public:
    Mount() = default;
    ~Mount() {
        if (mMounted) runs("fusermount3", {"-u", path()}) || runs("umount", {path()});
        if (!mLoop.isEmpty()) runs("losetup", {"-d", mLoop});
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    // A FUSE view of the folder, another device for the same files.
    void viewOf(const QString& folder) {
        if (toolPath("bindfs").isEmpty()) return refuse("bindfs is not installed");
        mMounted = runs("bindfs", {folder, path()});
        if (!mMounted) refuse("this machine refuses a FUSE mount");
    }

    // A case-insensitive disk of its own: exFAT on a loop device.
    void caseFolding() {
        for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"}) {
            if (toolPath(tool).isEmpty())
                return refuse(QStringLiteral("%1 is not installed").arg(tool));
        }
        const QString image = mHolder.filePath("disk.img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
            return refuse("no room for a disk image");
        file.close();
        if (!runs("mkfs.exfat", {image})) return refuse("mkfs.exfat fails here");
        if (!runs("losetup", {"-f", "--show", image}, &mLoop)) {
            mLoop.clear();
            return refuse("this machine gives no loop device");
        }
        mMounted = runs("mount.exfat-fuse", {mLoop, path()});
        if (!mMounted) refuse("this machine refuses a FUSE mount");
    }

    bool mounted() const { return mMounted; }
    QString reason() const { return mReason; }
    QString path() const { return mPoint.path(); }

private:
    void refuse(const QString& reason) { mReason = reason; }

    QTemporaryDir mHolder;
    QTemporaryDir mPoint;
    QString mLoop;
    QString mReason;
    bool mMounted = false;
};

// The superuser acts as `user` while this lives (and, able to come back,
// becomes itself again after); anyone else stays who they are. A switch
// that fails leaves the superuser itself, which `acts()` tells, so the test
// stops there rather than go on with every right.
class EffectiveUser {
public:
    explicit EffectiveUser(uid_t user)
        : mSwitched(::geteuid() == 0) {
        if (!mSwitched) {
            mActs = true;
            return;
        }
        if (::setegid(user) != 0) {
            mSwitched = false;
            return;
        }
        if (::seteuid(user) != 0) {
            mSwitched = false;
            QVERIFY(::setegid(0) == 0);
            return;
        }
        mActs = true;
    }
    ~EffectiveUser() {
        if (mSwitched) QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
    }
    EffectiveUser(const EffectiveUser&) = delete;
    EffectiveUser& operator=(const EffectiveUser&) = delete;

    // Whether this process acts as the user it should.
    bool acts() const { return mActs; }

private:
    bool mSwitched;
    bool mActs = false;
};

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

    // The tool window on a folder of `count` white JPEG scans of that size,
    // a verse on each; gives their names in list order.
    QStringList openScans(ScriptedPlatform& sp, const QTemporaryDir& folder, int count,
                          const QSize& size) {
        QStringList pages;
        QStringList rows;
        for (int k = 1; k <= count; ++k) {
            pages << QStringLiteral("s%1.jpg").arg(k, 2, 10, QChar(u'0'));
            rows << QStringLiteral("%1|%2|300=100").arg(k).arg(pages.constLast());
            makePage(folder.filePath(pages.constLast()), size.width(), size.height());
        }
        openFolder(sp, folder, {}, rows);
        return pages;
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
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("currentOnly");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("items");

        const QStringList ab{"a.jpg", "b.jpg"};
        const QStringList split{"01|a.jpg|10=20", "02|a.jpg|10=50", "03|b.jpg|30=40",
                                "04|A.JPG|10=80", "05||",           "06|b.jpg|30=90"};
        QTest::newRow("every page, split runs gathered")
            << ab << split << false << 0
            << QStringList{"a.jpg:01=10=20,02=10=50,04=10=80", "b.jpg:03=30=40,06=30=90", ":05="}
            << QStringList{"a.jpg", "b.jpg", ""};
        QTest::newRow("current: the first run from the top")
            << ab << split << true << 3 << QStringList{"a.jpg:01=10=20,02=10=50"}
            << QStringList{"a.jpg"};
        QTest::newRow("current: another page's first run")
            << ab << split << true << 5 << QStringList{"b.jpg:03=30=40"} << QStringList{"b.jpg"};
        QTest::newRow("current: a row without a page")
            << ab << split << true << 4 << QStringList{":05="} << QStringList{""};
        QTest::newRow("current: no row selected")
            << ab << QStringList{"01|a.jpg|1=2", "02||", "03||"} << true << -1
            << QStringList{":02=,03="} << QStringList{""};
        QTest::newRow("case differences keep the first spelling")
            << QStringList{"f1.tif"} << QStringList{"1|F1.Tif|5=6", "2|f1.tif|7=8"} << false << -1
            << QStringList{"F1.Tif:1=5=6,2=7=8"} << QStringList{"f1.tif"};
        const QStringList twoCases{"1|A.png|1=1", "2|a.png|2=2", "3|A.png|3=3", "4|a.png|4=4"};
        QTest::newRow("names differing by case are two pages")
            << QStringList{"A.png", "a.png"} << twoCases << false << -1
            << QStringList{"A.png:1=1=1,3=3=3", "a.png:2=2=2,4=4=4"}
            << QStringList{"A.png", "a.png"};
        QTest::newRow("current: the exact name's run")
            << QStringList{"A.png", "a.png"} << twoCases << true << 3 << QStringList{"a.png:2=2=2"}
            << QStringList{"a.png"};
        QTest::newRow("without the exact name, any case")
            << QStringList{"A.png", "b.png"}
            << QStringList{"1|a.PNG|1=1", "2|b.png|2=2", "3|A.png|3=3"} << false << -1
            << QStringList{"a.PNG:1=1=1,3=3=3", "b.png:2=2=2"} << QStringList{"A.png", "b.png"};
        const QStringList linked{"1|a.png|1=1", "2|b.png|2=2", "3|c.png|3=3", "4|A.png|4=4"};
        QTest::newRow("names reaching one file are one page")
            << QStringList{"a.png", "b.png>a.png", "c.png"} << linked << false << -1
            << QStringList{"a.png:1=1=1,2=2=2,4=4=4", "c.png:3=3=3"}
            << QStringList{"a.png", "c.png"};
        QTest::newRow("current: the run reaching the selected row's file")
            << QStringList{"a.png", "b.png>a.png", "c.png"} << linked << true << 1
            << QStringList{"a.png:1=1=1,2=2=2"} << QStringList{"a.png"};
        QTest::newRow("missing pages by their exact names")
            << QStringList() << QStringList{"1|x.png|1=1", "2|X.png|2=2", "3|x.png|3=3"} << false
            << -1 << QStringList{"x.png:1=1=1,3=3=3", "X.png:2=2=2"} << QStringList{"", ""};
        QTest::newRow("empty list")
            << ab << QStringList() << false << -1 << QStringList() << QStringList();
        QTest::newRow("empty list, current")
            << ab << QStringList() << true << -1 << QStringList() << QStringList();
    }

    void exportRowsAndGroups() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, rows);
        QFETCH(bool, currentOnly);
        QFETCH(int, selected);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, items);
        QTemporaryDir folder;
        // "b>a" is a link b to a.
        for (const QString& file : files) {
            if (file.contains(u'>'))
                QVERIFY(
                    QFile::link(file.section(u'>', 1), folder.filePath(file.section(u'>', 0, 0))));
            else
                writeBytes(folder.filePath(file), "page\n");
        }
        QCOMPARE(exportGroups(exportRows(rowsOf(rows), currentOnly, selected, folder.path()),
                              folder.path()),
                 groupsOf(groups, folder.path(), items));
    }

    // Few names are all given; many, the first ten and how many in all,
    // for each reason a page is left out, a name taken in the target
    // among them.
    void failedPagesMessage_data() {
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("message");
        const QString written = QStringLiteral("Could not be written there: %1.");
        QTest::newRow("one") << QStringList{"w"} << leftOut("/t", 1, {written.arg("\"p01.png\"")});
        QTest::newRow("two") << QStringList{"w", "w"}
                             << leftOut("/t", 2, {written.arg("\"p01.png\" and \"p02.png\"")});
        QTest::newRow("three") << QStringList{"w", "w", "w"}
                               << leftOut(
                                      "/t", 3,
                                      {written.arg("\"p01.png\", \"p02.png\" and \"p03.png\"")});
        const QString ten =
            "\"p01.png\", \"p02.png\", \"p03.png\", \"p04.png\", \"p05.png\", \"p06.png\", "
            "\"p07.png\", \"p08.png\", \"p09.png\"";
        QTest::newRow("ten") << QStringList(10, "w")
                             << leftOut("/t", 10, {written.arg(ten + " and \"p10.png\"")});
        QTest::newRow("eleven") << QStringList(11, "w")
                                << leftOut(
                                       "/t", 11,
                                       {written.arg(ten + ", \"p10.png\" and 1 more (11 in all)")});
        QTest::newRow("eight hundred")
            << QStringList(800, "w")
            << leftOut("/t", 800, {written.arg(ten + ", \"p10.png\" and 790 more (800 in all)")});
        QTest::newRow("every reason, by reason in list order")
            << QStringList{"w", "u", "m", "n", "u", "m"}
            << leftOut("/t", 6,
                       {"Not in the image folder: \"p03.png\" and \"p06.png\".",
                        "Could not be read: \"p02.png\" and \"p05.png\".",
                        "Not enough memory to open: \"p04.png\".", written.arg("\"p01.png\"")});
        QTest::newRow("many of one reason among others")
            << QStringList(12, "u") + QStringList{"m"}
            << leftOut("/t", 13,
                       {"Not in the image folder: \"p13.png\".",
                        "Could not be read: " + ten + ", \"p10.png\" and 2 more (12 in all)."});
        QTest::newRow("one name taken")
            << QStringList{"t"} << leftOut("/t", 1, {namesTaken("\"p01.png\"")});
        QTest::newRow("names taken beside a missing page")
            << QStringList{"t", "m", "t"}
            << leftOut("/t", 3,
                       {"Not in the image folder: \"p02.png\".",
                        namesTaken("\"p01.png\" and \"p03.png\"")});
        QTest::newRow("many names taken")
            << QStringList(12, "t")
            << leftOut("/t", 12, {namesTaken(ten + ", \"p10.png\" and 2 more (12 in all)")});
    }

    void failedPagesMessage() {
        QFETCH(QStringList, reasons);
        QFETCH(QString, message);
        const QHash<QString, LeftOut> why{{"m", LeftOut::Missing},
                                          {"u", LeftOut::Unread},
                                          {"n", LeftOut::NoMemory},
                                          {"w", LeftOut::NotWritten},
                                          {"t", LeftOut::NameTaken}};
        QList<LeftOutPage> pages;
        for (qsizetype k = 0; k < reasons.size(); ++k)
            pages.append({QStringLiteral("p%1.png").arg(k + 1, 2, 10, QChar(u'0')),
                          why.value(reasons.at(k))});
        QCOMPARE(pagesLeftOutMessage("/t", pages), message);
    }

    // Each page under its own name and in its own format, as large as its
    // source, with red labels; a missing page is named after the run, rows
    // without a page are passed over without a word.
    void everyPageInItsFormat() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool = openFolder(sp, folder, {"a.png", "b.tif", "c.jpeg", "e.bmp"},
                                      {"01|a.png|300=100", "02|a.png|10=200", "03|b.tif|200=150",
                                       "04|c.jpeg|200=150", "05|d.jpg|200=150", "06||", "07|e.bmp|",
                                       "08|e.bmp|120"});
        exportTo(sp, tool, 0, target.path(),
                 {leftOut(target.path(), 1, {"Not in the image folder: \"d.jpg\"."}), kFinished});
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

    // Pages that cannot be read (cut short, empty, an empty PDF, not the
    // user's to read) or are missing are each named after the run in one
    // box, by why; the others are exported. The current page alone too.
    void pagesLeftOutAreNamed_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("every page")
            << 0 << 0 << QStringList{"p1.png"} << 5
            << QStringList{"Not in the image folder: \"p5.png\".",
                           "Could not be read: \"p2.png\", \"p3.png\", \"p4.png\" and "
                           "\"p6.pdf\"."};
        QTest::newRow("current page, empty")
            << 1 << 3 << QStringList() << 1 << QStringList{"Could not be read: \"p3.png\"."};
        QTest::newRow("current page, unreadable")
            << 1 << 4 << QStringList() << 1 << QStringList{"Could not be read: \"p4.png\"."};
        QTest::newRow("current page, missing")
            << 1 << 0 << QStringList() << 1 << QStringList{"Not in the image folder: \"p5.png\"."};
        QTest::newRow("current page, readable")
            << 1 << 1 << QStringList{"p1.png"} << 0 << QStringList();
    }

    void pagesLeftOutAreNamed() {
        QFETCH(int, index);
        QFETCH(int, selected);
        QFETCH(QStringList, exported);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool =
            openFolder(sp, folder, {"p1.png", "p2.png", "p3.png", "p4.png"},
                       {"1|p5.png|300=100", "2|p1.png|300=100", "3|p2.png|300=100",
                        "4|p3.png|300=100", "5|p4.png|300=100", "6|p6.pdf|300=100", "7||"});
        QVERIFY(QFile::resize(folder.filePath("p2.png"), 200));
        QVERIFY(QFile::resize(folder.filePath("p3.png"), 0));
        writeBytes(folder.filePath("p6.pdf"), {});
        // The superuser reads every file: the export runs as another user,
        // to whom the page is the superuser's own.
        const QByteArray unreadable = QFile::encodeName(folder.filePath("p4.png"));
        QCOMPARE(::chmod(unreadable.constData(), ::geteuid() == 0 ? 0600 : 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(target.path()).constData(), 0777), 0);
        tool->LB->setSelectedRow(selected);
        {
            const EffectiveUser user(1001);
            QVERIFY2(user.acts(), "the superuser could not act as another user");
            exportTo(sp, tool, index, target.path(),
                     count ? QStringList{leftOut(target.path(), count, lines), kFinished}
                           : QStringList{kFinished});
        }
        QCOMPARE(filesIn(target.path()), exported);
        for (const QString& page : exported)
            QVERIFY(!inkIn(QImage(target.filePath(page)), QRect(200, 80, 101, 40)).isEmpty());
        VERIFY_PLATFORM(sp);
    }

    // A page that cannot have the memory its decoding takes is named as
    // such; the page before it is exported. Alone, it is not tried again,
    // whether the room it was thought to have was measured or overstated.
    void pageWithoutItsMemoryIsNamed_data() {
        QTest::addColumn<bool>("overstated");
        QTest::newRow("room measured") << false;
        QTest::newRow("room overstated") << true;
    }
    void pageWithoutItsMemoryIsNamed() {
        QFETCH(bool, overstated);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        makePage(folder.filePath("b.png"), 8000, 8000);
        ToolWindow* tool =
            openFolder(sp, folder, {"a.png"}, {"1|a.png|300=100", "2|b.png|300=100"});
        VERIFY_PLATFORM(sp);
        // The child has none of the pool's threads, which would leave any
        // work handed to them undone.
        QThreadPool::globalInstance()->waitForDone();
        // 8000 x 8000 pixels: 244 MiB decoded.
        const int child = inChildWithAddressRoom(qint64(100) << 20, [&] {
            // A page that wanted memory alone is not decoded again for
            // nothing: b.png begins once, as a.png does.
            int begun = 0;
            ToolWindow::exportPageBeginsForTest = [&begun](int, qint64, qint64) { ++begun; };
            sp.expectMessage(kFirst);
            sp.expectFolder(target.path());
            sp.expectMessage(leftOut(target.path(), 1, {"Not enough memory to open: \"b.png\"."}));
            sp.expectMessage(kFinished);
            tool->mExportImages(false, 1,
                                overstated
                                    ? std::optional<qint64>(std::numeric_limits<qint64>::max())
                                    : std::nullopt);
            ToolWindow::exportPageBeginsForTest = nullptr;
            if (begun != 2) return 2;
            return sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
        QCOMPARE(filesIn(target.path()), QStringList{"a.png"});
    }

    // Eight 10000 x 14000 scans, each of which opens alone under the
    // address-space limit, are all written under it: no more pages are
    // decoded at once than fit beside what the program holds, and where one
    // fits only without the page shown, it is decoded in its place and the
    // page is shown again afterwards.
    void largeScansExportWithinTheAddressSpace_data() {
        QTest::addColumn<qint64>("limit");
        QTest::newRow("2 GiB") << (qint64(2) << 30);
        QTest::newRow("1.5 GiB") << (qint64(3) << 29);
    }
    void largeScansExportWithinTheAddressSpace() {
        QFETCH(qint64, limit);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        QStringList pages;
        QStringList rows;
        for (int k = 1; k <= 8; ++k) {
            pages << QStringLiteral("f%1.jpg").arg(k);
            rows << QStringLiteral("%1|%2|600=400").arg(k).arg(pages.constLast());
        }
        {
            // Lines of "writing" on white: quick to code and to decode.
            QImage scan(10000, 14000, QImage::Format_RGB32);
            scan.fill(Qt::white);
            QPainter painter(&scan);
            for (int y = 300; y < 13700; y += 180)
                painter.fillRect(QRect(800, y, 8400, 40), Qt::black);
            painter.end();
            QVERIFY(scan.save(folder.filePath(pages.constFirst()), "JPEG", 80));
        }
        for (const QString& page : pages.mid(1))
            QVERIFY(QFile::copy(folder.filePath(pages.constFirst()), folder.filePath(page)));
        writePositionData(folder.filePath("ImagePositiondata"), rowsOf(rows));
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        VERIFY_PLATFORM(sp);
        QCOMPARE(CanvasWin::OpenInstance()->pImage_Orig.size(), QSize(10000, 14000));
        // The page shown is drawn now, not while the pages take the memory.
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        const qint64 mapped = mappedAddressSpace();
        QVERIFY(mapped > 0 && mapped < limit);
        const int child = inChildWithAddressRoom(limit - mapped, [&] {
            sp.expectMessage(kFirst);
            sp.expectFolder(target.path());
            sp.expectMessage(kFinished);
            tool->mExportImages(false);
            // The page shown, let go to make room, is shown again.
            if (CanvasWin::OpenInstance()->pImage_Orig.size() != QSize(10000, 14000)) return 2;
            return sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
        QCOMPARE(filesIn(target.path()), pages);
        for (const QString& page : pages)
            QCOMPARE(QImageReader(target.filePath(page)).size(), QSize(10000, 14000));
    }

    // The page shown, let go for a page that fits in no memory beside it,
    // comes back as it was: its marker, its grid shift, and the X a click
    // keeps, so the next click lands where the one before the export did.
    void pageLetGoComesBackAsItWas() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool = openFolder(sp, folder, {"a.png"}, {"1|a.png|300=100", "2||", "3||"});
        CanvasWin* canvas = CanvasWin::OpenInstance();
        tool->RatioPU->setCurrentIndex(19);
        tool->ShiftGridPU->setCurrentIndex(2);
        QCOMPARE(tool->LB->selectedRow(), 1);
        QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(97, 50));
        QCOMPARE(tool->LB->cell(1, 2), QString("60=50"));
        const QImage shown = canvas->workingPicture();

        sp.expectMessage(kFirst);
        sp.expectFolder(target.path());
        sp.expectMessage(kFinished);
        // Room for no page at all, and where running short kills, none
        // until the page shown is let go: it is let go before the first
        // page begins, and the room read again then.
        ToolWindow::exportRoomReaderForTest = [canvas](qint64) { return canvas->pImage.isNull(); };
        tool->mExportImages(false, 1, 1);
        ToolWindow::exportRoomReaderForTest = nullptr;
        VERIFY_PLATFORM(sp);
        QCOMPARE(filesIn(target.path()), QStringList{"a.png"});
        QCOMPARE(canvas->windowTitle(), QString("a.png"));
        QCOMPARE(canvas->workingPicture(), shown);
        QCOMPARE(tool->ShiftGridPU->currentIndex(), 2);
        QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(250, 80));
        QCOMPARE(tool->LB->cell(2, 1), QString("a.png"));
        QCOMPARE(tool->LB->cell(2, 2), QString("60=80"));
        VERIFY_PLATFORM(sp);
    }

    // The page shown, let go for the export and changed in the folder by its
    // end: where its row still opens a page (renamed by case, or deleted
    // beside a name differing only by case), the page comes back as that
    // row opens it; where nothing is left, it is said to be gone before the
    // export's end is, and no page is shown, named, or chosen in the page
    // list. The page window is never left blank without a word.
    void pageLetGoAndChangedComesBackOrIsSaid_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QSize>("comesBack");
        QTest::newRow("deleted") << "deleted" << QSize(0, 0);
        QTest::newRow("renamed by case") << "renamed" << QSize(400, 300);
        QTest::newRow("deleted beside a case variant") << "beside" << QSize(30, 20);
    }
    void pageLetGoAndChangedComesBackOrIsSaid() {
        QFETCH(QString, change);
        QFETCH(QSize, comesBack);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        if (change == "beside") makePage(folder.filePath("C.PNG"), 30, 20);
        ToolWindow* tool =
            openFolder(sp, folder, {"a.png", "c.png"}, {"1|a.png|300=100", "2||", "3||"});
        CanvasWin* canvas = CanvasWin::OpenInstance();
        tool->ImagePU->setCurrentIndex(tool->ImagePU->findText("c.png"));
        QCOMPARE(canvas->windowTitle(), QString("c.png"));
        VERIFY_PLATFORM(sp);
        ToolWindow::exportPageBeginsForTest = [&](int, qint64, qint64) {
            if (change == "renamed")
                QFile::rename(folder.filePath("c.png"), folder.filePath("C.PNG"));
            else
                QFile::remove(folder.filePath("c.png"));
        };
        sp.expectMessage(kFirst);
        sp.expectFolder(target.path());
        if (comesBack.isEmpty())
            sp.expectMessage(
                "The page shown before, \"c.png\", cannot be shown again: no page is shown.");
        sp.expectMessage(kFinished);
        // Room for no page at all: the page shown is let go before the
        // first page begins.
        tool->mExportImages(false, 1, 1);
        ToolWindow::exportPageBeginsForTest = nullptr;
        VERIFY_PLATFORM(sp);
        QCOMPARE(filesIn(target.path()), QStringList{"a.png"});
        QCOMPARE(canvas->pImage.size(), comesBack);
        const QString named = comesBack.isEmpty() ? QString() : QString("c.png");
        QCOMPARE(canvas->windowTitle(), named);
        QCOMPARE(tool->ImagePU->currentText(), named);
        if (comesBack.isEmpty()) return;
        // A click records on the page as its row names it.
        tool->LB->setSelectedRow(1);
        QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(tool->LB->cell(1, 1), QString("c.png"));
        VERIFY_PLATFORM(sp);
    }

    // A quit asked while an export runs that let go of the page shown,
    // then refused (the list cannot be saved and the editor keeps it): the
    // page comes back as after any export, and the one message names every
    // page not written, those the stop left undone among them, but not the
    // page under way, which the export finished. It is not said to be
    // finished.
    void refusedQuitDuringExportLeavesThePageAsItWas() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        // A page long enough to export that the quit is seen while it is
        // under way, before another begins.
        makePage(folder.filePath("a.png"), 4000, 3000);
        ToolWindow* tool = openFolder(sp, folder, {"b.png", "c.png", "d.png"},
                                      {"1|a.png|300=100", "2|b.png|300=100", "3|x.png|300=100",
                                       "4|c.png|300=100", "5|d.png|300=100", "6||", "7||"});
        CanvasWin* canvas = CanvasWin::OpenInstance();
        tool->RatioPU->setCurrentIndex(19);
        tool->ShiftGridPU->setCurrentIndex(2);
        QCOMPARE(tool->LB->selectedRow(), 5);
        QCOMPARE(canvas->windowTitle(), QString("d.png"));
        QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(97, 50));
        QCOMPARE(tool->LB->cell(5, 2), QString("60=50"));
        const QImage shown = canvas->workingPicture();
        // The quit's save finds a folder where the list goes.
        const QString data = folder.filePath("ImagePositiondata");
        QVERIFY(QFile::remove(data));
        QVERIFY(QDir().mkdir(data));
        VERIFY_PLATFORM(sp);

        // Asked once the first page is under way, as a quit key or signal
        // asks it: from the event loop.
        App* app = App::ImplicitInstance();
        std::atomic_bool asked = false;
        ToolWindow::exportPageBeginsForTest = [app, &asked](int, qint64, qint64) {
            if (!asked.exchange(true))
                QMetaObject::invokeMethod(app, &App::Quit, Qt::QueuedConnection);
        };
        sp.expectMessage(kFirst);
        sp.expectFolder(target.path());
        // Room for no page at all: the page shown is let go before the
        // first page begins.
        tool->mExportImages(false, 1, 1);
        ToolWindow::exportPageBeginsForTest = nullptr;
        QVERIFY(asked);
        // Nothing is said while the quit may still end the program.
        VERIFY_PLATFORM(sp);
        // The page under way when the quit was asked is written.
        const QStringList written = filesIn(target.path());
        QVERIFY(written.contains("a.png"));
        QStringList undone;
        for (const QString page : {"b.png", "c.png", "d.png"}) {
            if (!written.contains(page)) undone << '"' + page + '"';
        }
        QVERIFY2(!undone.isEmpty(), "the export ended before it saw the quit");
        const int notWritten = int(undone.size()) + 1;
        const QString last = undone.takeLast();
        const QString names = undone.isEmpty() ? last : undone.join(", ") + " and " + last;

        sp.expectMessage(writeFailedText(data));
        sp.expectSaveFile(QString());
        sp.expectMessage(kCloseUnsaved, Platform::Answer::No);
        sp.expectMessage(
            leftOut(target.path(), notWritten,
                    {"Not in the image folder: \"x.png\".",
                     QString("Left undone when the export was stopped: %1.").arg(names)}));
        // The quit runs from the event loop, then what the export left for
        // it.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        VERIFY_PLATFORM(sp);
        QCOMPARE(ToolWindow::OpenInstance(), tool);
        QCOMPARE(canvas->windowTitle(), QString("d.png"));
        QCOMPARE(tool->ImagePU->currentText(), QString("d.png"));
        QCOMPARE(canvas->workingPicture(), shown);
        QCOMPARE(tool->ShiftGridPU->currentIndex(), 2);
        QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(250, 80));
        QCOMPARE(tool->LB->cell(6, 1), QString("d.png"));
        QCOMPARE(tool->LB->cell(6, 2), QString("60=80"));
        QVERIFY(!sp.log.contains("message: " + kFinished));
        VERIFY_PLATFORM(sp);
    }

    // Pages begun side by side, more than the memory holds (as when what
    // the memory holds changed since the export began), are each tried
    // again alone once the others are let go: all are written, none named.
    void pageWantingMemoryIsTriedAgainAlone() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        const QStringList pages{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
        for (const QString& page : pages)
            makePage(folder.filePath(page), 8000, 8000);
        ToolWindow* tool = openFolder(
            sp, folder, {},
            {"1|a.jpg|300=100", "2|b.jpg|300=100", "3|c.jpg|300=100", "4|d.jpg|300=100"});
        VERIFY_PLATFORM(sp);
        // The page shown is drawn now, not while the pages take the memory.
        QCoreApplication::processEvents();
        // 8000 x 8000 pixels: 244 MiB decoded; room for one page and the
        // threads, not for four pages.
        const int child = inChildWithAddressRoom(qint64(800) << 20, [&] {
            sp.expectMessage(kFirst);
            sp.expectFolder(target.path());
            sp.expectMessage(kFinished);
            tool->mExportImages(false, 4, std::numeric_limits<qint64>::max());
            return sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
        QCOMPARE(filesIn(target.path()), pages);
    }

    // Pages begin side by side only while their peaks fit together in the
    // memory the export has; a page that fits in none of it still begins,
    // alone.
    void pagesBeginOnlyWhereTheyFit_data() {
        QTest::addColumn<double>("pagesOfMemory");
        QTest::addColumn<int>("mostAtOnce");
        QTest::newRow("room for one and a half") << 1.5 << 1;
        QTest::newRow("room for two") << 2.2 << 2;
        QTest::newRow("room for less than one") << 0.5 << 1;
    }
    void pagesBeginOnlyWhereTheyFit() {
        QFETCH(double, pagesOfMemory);
        QFETCH(int, mostAtOnce);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        const QStringList pages{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
        QStringList rows;
        for (const QString& page : pages) {
            makePage(folder.filePath(page), 1500, 2000);
            rows << QStringLiteral("%1|%2|300=100").arg(rows.size() + 1).arg(page);
        }
        ToolWindow* tool = openFolder(sp, folder, {}, rows);
        VERIFY_PLATFORM(sp);
        const qint64 peak = exportPeakBytes(folder.filePath("a.jpg"), target.filePath("a.jpg"));
        QVERIFY(peak > 0);
        const qint64 memory = qint64(peak * pagesOfMemory);
        int most = 0;
        bool overTaken = false;
        ToolWindow::exportPageBeginsForTest = [&](int underWay, qint64 taken, qint64 room) {
            most = std::max(most, underWay);
            if (underWay > 1 && taken > room) overTaken = true;
        };
        sp.expectMessage(kFirst);
        sp.expectFolder(target.path());
        sp.expectMessage(kFinished);
        tool->mExportImages(false, 4, memory);
        ToolWindow::exportPageBeginsForTest = nullptr;
        VERIFY_PLATFORM(sp);
        QCOMPARE(filesIn(target.path()), pages);
        QCOMPARE(most, mostAtOnce);
        QVERIFY(!overTaken);
    }

    // How many pages an export starts at once: as many as fit with their
    // threads, the largest first, never more than asked, at least one.
    void pagesAtOnceFitTheRoom_data() {
        QTest::addColumn<qint64>("memory");
        QTest::addColumn<qint64>("addressSpace");
        QTest::addColumn<QList<qint64>>("peaks");
        QTest::addColumn<int>("otherThreads");
        QTest::addColumn<int>("pagesAtOnce");
        constexpr qint64 mib = qint64(1) << 20;
        const QList<qint64> four{600 * mib, 600 * mib, 600 * mib, 600 * mib};
        QTest::newRow("no bound") << qint64(-1) << qint64(-1) << four << 8 << 4;
        QTest::newRow("memory for two") << 1300 * mib << qint64(-1) << four << 8 << 2;
        // Two pages and two threads of 72 MiB each need 1344 MiB.
        QTest::newRow("address space for one page and its thread")
            << qint64(-1) << 1300 * mib << four << 0 << 1;
        QTest::newRow("address space for two pages and their threads")
            << qint64(-1) << 1344 * mib << four << 0 << 2;
        QTest::newRow("the pool's threads yet to start count")
            << qint64(-1) << 1344 * mib << four << 8 << 1;
        QTest::newRow("the largest page counts first")
            << qint64(-1) << qint64(-1) << QList<qint64>{100 * mib, 1700 * mib, 100 * mib} << 0
            << 3;
        QTest::newRow("one large among small")
            << 1850 * mib << qint64(-1) << QList<qint64>{100 * mib, 1700 * mib, 100 * mib} << 0
            << 2;
        QTest::newRow("none fits") << 100 * mib << qint64(-1) << four << 0 << 1;
    }
    void pagesAtOnceFitTheRoom() {
        QFETCH(qint64, memory);
        QFETCH(qint64, addressSpace);
        QFETCH(QList<qint64>, peaks);
        QFETCH(int, otherThreads);
        QFETCH(int, pagesAtOnce);
        QCOMPARE(pagesAtOnceIn({memory, addressSpace}, peaks, 4, otherThreads), pagesAtOnce);
    }

    // The room may shrink between two readings of it (another program
    // takes memory meanwhile). A page begins only on the reading it was
    // decided on, the room for it beside the pages then under way: one that
    // does not fit beside them waits for them to end and then begins, and
    // a page found to fit beside another is not refused on a later reading.
    // None is left out.
    void pageBeginsOnTheRoomReadForIt_data() {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<double>("pagesOfRoomAfter");
        QTest::newRow("shrinks to room for one page") << 5 << 1.5;
        QTest::newRow("shrinks to less than one page") << 2 << 0.5;
    }
    void pageBeginsOnTheRoomReadForIt() {
        QFETCH(int, pageCount);
        QFETCH(double, pagesOfRoomAfter);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        const QStringList pages = openScans(sp, folder, pageCount, QSize(3000, 4500));
        VERIFY_PLATFORM(sp);
        const qint64 peak = std::max(exportPeakBytes(folder.filePath(pages.constFirst()),
                                                     target.filePath(pages.constFirst())),
                                     ReaderWorkingBytes);
        // Room for two pages and a half, until a reading finds room for a
        // page beside another; from then on, less.
        qint64 room = qint64(double(peak) * 2.5);
        // The bytes asked for at the last reading, and its answer. Readings
        // and beginnings come one at a time, under the export's own lock.
        std::pair<qint64, bool> lastReading{0, false};
        int begun = 0;
        QStringList faults;
        ToolWindow::exportRoomReaderForTest = [&](qint64 bytes) {
            lastReading = {bytes, bytes <= room};
            if (lastReading.second && bytes > peak) room = qint64(double(peak) * pagesOfRoomAfter);
            return lastReading.second;
        };
        ToolWindow::exportPageBeginsForTest = [&](int underWay, qint64 taken, qint64) {
            ++begun;
            if (lastReading != std::pair{taken, true})
                faults << QStringLiteral("%1 under way, taking %2 pages, on a reading for %3: %4")
                              .arg(underWay)
                              .arg(double(taken) / double(peak))
                              .arg(double(lastReading.first) / double(peak))
                              .arg(lastReading.second ? "fits" : "does not fit");
        };
        const auto unset = qScopeGuard([] {
            ToolWindow::exportRoomReaderForTest = nullptr;
            ToolWindow::exportPageBeginsForTest = nullptr;
        });
        sp.expectMessage(kFirst);
        sp.expectFolder(target.path());
        sp.expectMessage(kFinished);
        ToolWindow::ImplicitInstance()->mExportImages(false, 2, std::numeric_limits<qint64>::max());
        VERIFY_PLATFORM(sp);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(begun, pageCount);
        QCOMPARE(filesIn(target.path()), pages);
    }

    // The export starts no more workers than pages fit beside them in the
    // room the process has, each worker's own stack and heap counted: with
    // address space for two pages and their two threads, four pages asked
    // for at once are worked on by two threads at most, and all are written.
    void workersFitTheRoom() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        const QStringList pages = openScans(sp, folder, 8, QSize(1500, 2000));
        VERIFY_PLATFORM(sp);
        const qint64 peak = std::max(exportPeakBytes(folder.filePath(pages.constFirst()),
                                                     target.filePath(pages.constFirst())),
                                     ReaderWorkingBytes);
        // What the export counts for each thread it starts.
        constexpr qint64 perThread = qint64(72) << 20;
        // The page shown is drawn now, not while the pages take the memory.
        QCoreApplication::processEvents();
        const int child = inChildWithAddressRoom(2 * (peak + perThread) + perThread / 2, [&] {
            std::set<std::thread::id> workers;
            ToolWindow::exportPageBeginsForTest = [&workers](int, qint64, qint64) {
                workers.insert(std::this_thread::get_id());
            };
            sp.expectMessage(kFirst);
            sp.expectFolder(target.path());
            sp.expectMessage(kFinished);
            ToolWindow::ImplicitInstance()->mExportImages(false, 4);
            ToolWindow::exportPageBeginsForTest = nullptr;
            if (workers.size() > 2) return 2;
            return sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
        QCOMPARE(filesIn(target.path()), pages);
    }

    // What is read ahead is let go before an export begins its pages, so
    // the room the export reads is the room its pages find: a read-ahead
    // holding pages when "Export images" is chosen holds none once the
    // first page begins.
    void readAheadLetGoBeforePagesBegin() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        const QStringList pages = openScans(sp, folder, 3, QSize(1500, 2000));
        VERIFY_PLATFORM(sp);
        PageReadAhead ahead(qint64(1) << 30);
        ahead.keep({folder.filePath(pages.at(1)), folder.filePath(pages.at(2))});
        QCOMPARE(ahead.held(), 2);
        int heldAtFirstPage = -1;
        ToolWindow::exportPageBeginsForTest = [&](int, qint64, qint64) {
            if (heldAtFirstPage < 0) heldAtFirstPage = ahead.held();
        };
        const auto unset = qScopeGuard([] { ToolWindow::exportPageBeginsForTest = nullptr; });
        exportTo(sp, ToolWindow::ImplicitInstance(), 0, target.path(), {kFinished});
        VERIFY_PLATFORM(sp);
        QCOMPARE(heldAtFirstPage, 0);
        QCOMPARE(filesIn(target.path()), pages);
    }

    // Where no thread can start (the address space spent), the export does
    // its pages on the window's own thread, and Qt's scaling of a whole page
    // makes do with the pool's threads started with the program: every page
    // written, the page scaled, the program alive.
    void exportWithoutThreads() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        const QStringList pages{"a.png", "b.png", "c.png"};
        ToolWindow* tool = openFolder(sp, folder, pages,
                                      {"1|a.png|100=100", "2|b.png|100=100", "3|c.png|100=100"});
        VERIFY_PLATFORM(sp);
        QCoreApplication::processEvents();
        QImage scan(4000, 6000, QImage::Format_RGB32);
        scan.fill(Qt::white);
        const int child = inChildWithAddressRoom(qint64(4) << 20, [&] {
            // No room is left for another thread's stack once the stacks
            // the system keeps for reuse are taken by threads that wait.
            std::atomic<bool> goOn = false;
            std::vector<std::thread> waiting;
            try {
                while (waiting.size() < 1000)
                    waiting.emplace_back([&goOn] {
                        while (!goOn)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    });
            } catch (const std::system_error&) {
            }
            const auto ending = qScopeGuard([&] {
                goOn = true;
                for (std::thread& thread : waiting)
                    thread.join();
            });
            if (waiting.size() == 1000) return 3;
            sp.expectMessage(kFirst);
            sp.expectFolder(target.path());
            sp.expectMessage(kFinished);
            tool->mExportImages(false, 4);
            if (scan.scaled(400, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull())
                return 2;
            return sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
        QCOMPARE(filesIn(target.path()), pages);
    }

    // A writer that cannot have the copy it writes from (a BMP page with
    // transparency) is named as short of memory, not as a disk that failed,
    // and leaves no file that says it is the page.
    void writerShortOfMemoryIsNamedSo() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        // A page whose reader gives a picture of a byte a pixel (a palette
        // with a see-through colour, its name asking for a BMP): it opens in
        // less than the straight-alpha copy its writer needs beside it.
        QImage page(8000, 8000, QImage::Format_Indexed8);
        page.setColorTable({qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 0)});
        page.fill(0);
        QVERIFY(page.save(folder.filePath("a.bmp"), "PNG"));
        ToolWindow* tool = openFolder(sp, folder, {}, {"1|a.bmp|300=100"});
        VERIFY_PLATFORM(sp);
        QCoreApplication::processEvents();
        // 244 MiB once opened and drawn on (in place of the page shown,
        // which is the same); as much again for the copy.
        const int child = inChildWithAddressRoom(qint64(140) << 20, [&] {
            sp.expectMessage(kFirst);
            sp.expectFolder(target.path());
            sp.expectMessage(leftOut(target.path(), 1, {"Not enough memory to write: \"a.bmp\"."}));
            sp.expectMessage(kFinished);
            tool->mExportImages(false, 1);
            return sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
        QCOMPARE(filesIn(target.path()), QStringList{});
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
        QImage marked = ToolWindow::mImageOpen(folder.filePath("b.jpg")).image;
        ToolWindow::mImageDrawLineNum(marked, {"2=300=100"}, {kRed, 28});
        QVERIFY(ToolWindow::mImageSave(marked, plain.filePath("whole.jpg")));
        const qint64 whole = QFileInfo(plain.filePath("whole.jpg")).size();
        QVERIFY(QFile::remove(plain.filePath("whole.jpg")));
        const QString target = fullDisk ? disk.path() : plain.path();
        writeBytes(QDir(target).filePath("b.jpg"), "old\n");
        sp.expectMessage(kFirst);
        sp.expectFolder(target);
        sp.expectMessage(leftOut(target, 1, {"Could not be written there: \"b.jpg\"."}));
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

    // The image folder, or the folder a page links to, seen through
    // another mount is still that folder, whichever way round it is met.
    void otherViewOfPagesIsRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("target a view of the image folder") << "view";
        QTest::newRow("image folder opened through a view") << "opened through view";
        QTest::newRow("target a view of the folder a page links to") << "page link";
    }

    void otherViewOfPagesIsRefused() {
        QFETCH(QString, how);
        QTemporaryDir folder;
        QTemporaryDir links;
        const QStringList pages{"p1.png", "p2.png"};
        makePages(folder, pages, 400, 300);
        if (how == "page link") {
            QVERIFY(QFile::rename(folder.filePath("p1.png"), links.filePath("p1.png")));
            QVERIFY(QFile::link(links.filePath("p1.png"), folder.filePath("p1.png")));
        }
        Mount view;
        view.viewOf(how == "page link" ? links.path() : folder.path());
        if (!view.mounted()) QSKIP(qPrintable(view.reason()));
        writePositionData(folder.filePath("ImagePositiondata"),
                          rowsOf({"1|p1.png|300=100", "2|p2.png|300=100"}));
        QHash<QString, QByteArray> before;
        for (const QString& page : pages)
            before.insert(page, bytesOf(folder.filePath(page)));
        ScriptedPlatform sp;
        const bool throughView = how == "opened through view";
        ToolWindow* tool = toolOnFolder(sp, throughView ? view.path() : folder.path());
        const QStringList items = filesIn(folder.path());
        const QStringList linked = filesIn(links.path());
        exportTo(sp, tool, 0, throughView ? folder.path() : view.path(), {kRefused});
        for (const QString& page : pages)
            QCOMPARE(bytesOf(folder.filePath(page)), before.value(page));
        // No probe is left behind.
        QCOMPARE(filesIn(folder.path()), items);
        QCOMPARE(filesIn(links.path()), linked);
        VERIFY_PLATFORM(sp);
    }

    // "A.png" and "a.png" are two pages, each written with its own verses;
    // a list naming a page by another case still finds it.
    void pagesDifferingByCaseExportedApart() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool =
            openFolder(sp, folder, {"A.png", "a.png", "b.png"},
                       {"1|A.png|300=50", "2|a.png|300=150", "3|B.PNG|300=250", "4|A.png|300=250"});
        exportTo(sp, tool, 0, target.path(), {kFinished});
        QCOMPARE(filesIn(target.path()), (QStringList{"A.png", "a.png", "b.png"}));
        const QRect top(0, 30, 400, 40);
        const QRect middle(0, 130, 400, 40);
        const QRect bottom(0, 230, 400, 40);
        const QImage upper(target.filePath("A.png"));
        QVERIFY(!inkIn(upper, top).isEmpty());
        QVERIFY(inkIn(upper, middle).isEmpty());
        QVERIFY(!inkIn(upper, bottom).isEmpty());
        const QImage lower(target.filePath("a.png"));
        QVERIFY(inkIn(lower, top).isEmpty());
        QVERIFY(!inkIn(lower, middle).isEmpty());
        QVERIFY(inkIn(lower, bottom).isEmpty());
        QVERIFY(!inkIn(QImage(target.filePath("b.png")), bottom).isEmpty());

        // The current page alone is the page of the selected row's exact name.
        QTemporaryDir again;
        tool->LB->setSelectedRow(1);
        exportTo(sp, tool, 1, again.path(), {kFinished});
        QCOMPARE(filesIn(again.path()), QStringList{"a.png"});
        QCOMPARE(bytesOf(again.filePath("a.png")), bytesOf(target.filePath("a.png")));
        VERIFY_PLATFORM(sp);
    }

    // A name in the target that already is a page image's entry (here a
    // second name of the same file) is not written; the page is named and
    // the others are written.
    void nameReachingPageIsRefused() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        QTemporaryDir target;
        ToolWindow* tool =
            openFolder(sp, folder, {"p1.png", "p2.png"}, {"1|p1.png|300=100", "2|p2.png|300=100"});
        if (::link(QFile::encodeName(folder.filePath("p1.png")).constData(),
                   QFile::encodeName(target.filePath("p1.png")).constData()) != 0)
            QSKIP("the temporary folder takes no second name for a file");
        const QByteArray before = bytesOf(folder.filePath("p1.png"));
        exportTo(sp, tool, 0, target.path(),
                 {leftOut(target.path(), 1, {namesTaken("\"p1.png\"")}), kFinished});
        QCOMPARE(bytesOf(folder.filePath("p1.png")), before);
        QCOMPARE(bytesOf(target.filePath("p1.png")), before);
        QVERIFY(!inkIn(QImage(target.filePath("p2.png")), QRect(200, 80, 101, 40)).isEmpty());
        VERIFY_PLATFORM(sp);
    }

    // On a case-insensitive disk "p1.png" is "P1.PNG": a page linked to the
    // scan "P1.PNG" there is not written over it, nor is "q.png" over the
    // "Q.png" exported just before; each is named.
    void caseFoldingTargetKeepsScans() {
        Mount disk;
        disk.caseFolding();
        if (!disk.mounted()) QSKIP(qPrintable(disk.reason()));
        const QString scans = QDir(disk.path()).filePath("Scans");
        QVERIFY(QDir(disk.path()).mkdir("Scans"));
        ScriptedPlatform sp;
        QTemporaryDir folder;
        makePages(folder, {"p1.png", "p2.png", "Q.png", "q.png"}, 400, 300);
        QVERIFY(QFile::rename(folder.filePath("p1.png"), QDir(scans).filePath("P1.PNG")));
        QVERIFY(QFile::link(QDir(scans).filePath("P1.PNG"), folder.filePath("p1.png")));
        const QByteArray scan = bytesOf(QDir(scans).filePath("P1.PNG"));
        writePositionData(
            folder.filePath("ImagePositiondata"),
            rowsOf({"1|p1.png|300=100", "2|p2.png|300=100", "3|Q.png|300=100", "4|q.png|300=200"}));
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        exportTo(sp, tool, 0, scans,
                 {leftOut(scans, 2, {namesTaken("\"p1.png\" and \"q.png\"")}), kFinished});
        QCOMPARE(bytesOf(QDir(scans).filePath("P1.PNG")), scan);
        QCOMPARE(QDir(scans).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"P1.PNG", "Q.png", "p2.png"}));
        const QImage q(QDir(scans).filePath("Q.png"));
        QVERIFY(!inkIn(q, QRect(200, 80, 101, 40)).isEmpty());
        QVERIFY(inkIn(q, QRect(200, 180, 101, 40)).isEmpty());
        VERIFY_PLATFORM(sp);
    }

    // Every page left out is counted in the one message, a page whose name
    // in the target is taken beside a missing one: on a case-insensitive
    // disk the pages "p1.png" and "P1.png" have one name there, and a name
    // already linked to a page image is a page's there.
    void nameTakenBesideMissingPage_data() {
        QTest::addColumn<bool>("caseFolding");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("case-insensitive target") << true << QStringList{"p1.png", "p2.png"};
        QTest::newRow("name linked to a page")
            << false << QStringList{"P1.png", "p1.png", "p2.png"};
    }

    void nameTakenBesideMissingPage() {
        QFETCH(bool, caseFolding);
        QFETCH(QStringList, written);
        Mount disk;
        QTemporaryDir plain;
        if (caseFolding) {
            disk.caseFolding();
            if (!disk.mounted()) QSKIP(qPrintable(disk.reason()));
        }
        const QString target = caseFolding ? disk.path() : plain.path();
        ScriptedPlatform sp;
        QTemporaryDir folder;
        ToolWindow* tool = openFolder(
            sp, folder, {"p1.png", "P1.png", "p2.png"},
            {"1|p1.png|300=100", "2|P1.png|300=100", "3|p9.png|300=100", "4|p2.png|300=100"});
        QString taken = "P1.png";
        if (!caseFolding) {
            taken = "p2.png";
            if (::link(QFile::encodeName(folder.filePath(taken)).constData(),
                       QFile::encodeName(QDir(target).filePath(taken)).constData()) != 0)
                QSKIP("the temporary folder takes no second name for a file");
        }
        exportTo(sp, tool, 0, target,
                 {leftOut(target, 2,
                          {"Not in the image folder: \"p9.png\".", namesTaken('"' + taken + '"')}),
                  kFinished});
        VERIFY_PLATFORM(sp);
        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), written);
        QVERIFY(!inkIn(QImage(QDir(target).filePath("p1.png")), QRect(200, 80, 101, 40)).isEmpty());
    }

    // Pages a full disk or a size limit keeps out are named together in
    // one box after the run, however many.
    void failedPagesInOneBox_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("size limit") << false;
        QTest::newRow("full disk") << true;
    }

    void failedPagesInOneBox() {
        QFETCH(bool, fullDisk);
        SmallDisk disk(1024);
        if (fullDisk && !disk.mounted()) QSKIP("a small disk of its own takes the superuser");
        QTemporaryDir folder;
        QTemporaryDir plain;
        QStringList pages;
        QStringList rows;
        for (int k = 1; k <= 40; ++k) {
            pages << QStringLiteral("p%1.png").arg(k, 2, 10, QChar(u'0'));
            rows << QStringLiteral("%1|%2|150=100").arg(k).arg(pages.constLast());
            QVERIFY(noisePicture(200, 150).save(folder.filePath(pages.constLast())));
        }
        writePositionData(folder.filePath("ImagePositiondata"), rowsOf(rows));
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        const QString target = fullDisk ? disk.path() : plain.path();
        sp.expectMessage(kFirst);
        sp.expectFolder(target);
        sp.expectMessage({});
        sp.expectMessage(kFinished);
        {
            std::optional<FileSizeLimit> limit;
            if (!fullDisk) limit.emplace(40000);
            tool->mExportImages(false);
        }
        VERIFY_PLATFORM(sp);
        QStringList missing;
        for (const QString& page : pages) {
            if (!QFileInfo::exists(QDir(target).filePath(page))) missing << page;
        }
        QVERIFY(missing.size() > 10);
        QStringList listed;
        for (const QString& page : missing.first(10))
            listed << u'"' + page + u'"';
        QCOMPARE(sp.log.at(sp.log.size() - 2),
                 "message: " + leftOut(target, int(missing.size()),
                                       {QStringLiteral("Could not be written there: %1 and %2 more "
                                                       "(%3 in all).")
                                            .arg(listed.join(", "))
                                            .arg(missing.size() - 10)
                                            .arg(missing.size())}));
        // What was written is whole.
        for (const QString& page : filesIn(target))
            QCOMPARE(QImage(QDir(target).filePath(page)).size(), QSize(200, 150));
    }

    // The scan a page reaches through a relative link, in an image folder
    // itself reached through a link, is a page: that folder is refused as a
    // target whichever way the image folder was opened.
    void linkedFolderLayoutKeepsScan_data() {
        QTest::addColumn<bool>("throughShortcut");
        QTest::newRow("opened through the linked folder") << true;
        QTest::newRow("opened by its real path") << false;
    }

    void linkedFolderLayoutKeepsScan() {
        QFETCH(bool, throughShortcut);
        QTemporaryDir root;
        const QString scans = root.filePath("data/ms/Scans");
        const QString img = root.filePath("data/ms/img");
        QVERIFY(QDir().mkpath(scans));
        QVERIFY(QDir().mkpath(img));
        makePage(scans + "/p1.png", 400, 300);
        makePage(img + "/p2.png", 400, 300);
        QCOMPARE(::symlink("../Scans/p1.png", QFile::encodeName(img + "/p1.png").constData()), 0);
        QCOMPARE(::symlink("data/ms/img", QFile::encodeName(root.filePath("shortcut")).constData()),
                 0);
        writePositionData(img + "/ImagePositiondata",
                          rowsOf({"1|p1.png|300=100", "2|p2.png|300=100"}));
        const QByteArray scan = bytesOf(scans + "/p1.png");
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, throughShortcut ? root.filePath("shortcut") : img);
        exportTo(sp, tool, 0, scans, {kRefused});
        QCOMPARE(bytesOf(scans + "/p1.png"), scan);
        QCOMPARE(filesIn(scans), QStringList{"p1.png"});
        VERIFY_PLATFORM(sp);
    }

    // An image folder opened by a path that climbs with ".." after a link
    // (ms/shortcut/../Scans, the shortcut leading to ms/sub/deeper) is the
    // folder the system reaches, ms/sub/Scans: the folder the path's text
    // seems to name takes the marked pages unless a page links there, and
    // the folder reached is refused by either path.
    void climbAfterLinkIsTheFolderReached_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("pageLinked");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the folder the text names") << "ms/Scans" << false << true;
        QTest::newRow("the folder the text names, a page linked there")
            << "ms/Scans" << true << false;
        QTest::newRow("the folder reached") << "ms/sub/Scans" << false << false;
        QTest::newRow("the folder reached, by the same path")
            << "ms/shortcut/../Scans" << false << false;
    }

    void climbAfterLinkIsTheFolderReached() {
        QFETCH(QString, target);
        QFETCH(bool, pageLinked);
        QFETCH(bool, allowed);
        QTemporaryDir root;
        const QString reached = root.filePath("ms/sub/Scans");
        const QString named = root.filePath("ms/Scans");
        for (const QString& folder : {root.filePath("ms/sub/deeper"), reached, named})
            QVERIFY(QDir().mkpath(folder));
        QCOMPARE(
            ::symlink("sub/deeper", QFile::encodeName(root.filePath("ms/shortcut")).constData()),
            0);
        makePage(reached + "/p1.png", 400, 300);
        makePage(reached + "/p2.png", 400, 300);
        if (pageLinked) {
            QVERIFY(QFile::rename(reached + "/p1.png", named + "/p1.png"));
            QCOMPARE(
                ::symlink("../../Scans/p1.png", QFile::encodeName(reached + "/p1.png").constData()),
                0);
        }
        writePositionData(reached + "/ImagePositiondata",
                          rowsOf({"1|p1.png|300=100", "2|p2.png|300=100"}));
        const QStringList pages{"p1.png", "p2.png"};
        QHash<QString, QByteArray> before;
        for (const QString& page : pages)
            before.insert(page, bytesOf(QDir(reached).filePath(page)));
        const QStringList namedBefore = filesIn(named);
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, root.filePath("ms/shortcut/../Scans"));
        exportTo(sp, tool, 0, root.filePath(target), {allowed ? kFinished : kRefused});
        for (const QString& page : pages)
            QCOMPARE(bytesOf(QDir(reached).filePath(page)), before.value(page));
        QCOMPARE(filesIn(named), allowed ? pages : namedBefore);
        if (allowed) {
            for (const QString& page : pages)
                QVERIFY(
                    !inkIn(QImage(QDir(named).filePath(page)), QRect(200, 80, 101, 40)).isEmpty());
        }
        VERIFY_PLATFORM(sp);
    }

    // On a case-insensitive disk rows naming "A.png" and "a.png" reach one
    // file: one page, carrying the verses of both, for every page as for
    // the current one.
    void spellingsOfOneFileAreOnePage_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("every page") << 0;
        QTest::newRow("current page") << 1;
    }

    void spellingsOfOneFileAreOnePage() {
        QFETCH(int, index);
        Mount disk;
        disk.caseFolding();
        if (!disk.mounted()) QSKIP(qPrintable(disk.reason()));
        const QString folder = QDir(disk.path()).filePath("img");
        QVERIFY(QDir(disk.path()).mkdir("img"));
        makePage(folder + "/A.png", 400, 300);
        writePositionData(folder + "/ImagePositiondata",
                          rowsOf({"1|A.png|300=50", "2|a.png|300=150", "3||"}));
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder);
        tool->LB->setSelectedRow(1);
        QTemporaryDir target;
        exportTo(sp, tool, index, target.path(), {kFinished});
        QCOMPARE(filesIn(target.path()), QStringList{"A.png"});
        const QImage marked(target.filePath("A.png"));
        QVERIFY(!inkIn(marked, QRect(0, 30, 400, 40)).isEmpty());
        QVERIFY(!inkIn(marked, QRect(0, 130, 400, 40)).isEmpty());
        VERIFY_PLATFORM(sp);
    }

    // A PDF page is exported as a PDF of one page of the page's size, which
    // the program's own page reader opens with the labels on it.
    void pdfPageExportedAsPdf_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(300, 400);
        QTest::newRow("landscape") << QSize(400, 300);
    }

    void pdfPageExportedAsPdf() {
        QFETCH(QSize, size);
        QTemporaryDir folder;
        QTemporaryDir target;
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(SavePictureAsPdf(white, folder.filePath("scan.pdf")));
        writePositionData(folder.filePath("ImagePositiondata"), rowsOf({"1|scan.pdf|250=100"}));
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        exportTo(sp, tool, 0, target.path(), {kFinished});
        const QString exported = target.filePath("scan.pdf");
        QVERIFY(bytesOf(exported).startsWith("%PDF-"));
        QPdfDocument document;
        QCOMPARE(document.load(exported), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 1);
        const OpenedPicture opened = OpenPagePicture(exported);
        QCOMPARE(opened.outcome, OpenedPicture::Outcome::Opened);
        QCOMPARE(opened.image.size(), size);
        const QRect label = inkIn(opened.image, opened.image.rect());
        QVERIFY(label.intersects(QRect(150, 80, 101, 40)));
        QVERIFY(label.right() <= 252);
        VERIFY_PLATFORM(sp);
    }

    // The program run by quitDuringExport: a folder of 40 pages with their
    // positions, one more verse recorded and not saved, "Export images"
    // running. With ten pages in hand it says so and takes the quit asked
    // meanwhile (a signal from outside, or the quit keys it presses).
    void exportingChild() {
        const QString folder = qEnvironmentVariable("FOLIVANT_EXPORT_FOLDER");
        if (folder.isEmpty()) QSKIP("runs only as the program a quit ends during an export");
        const bool byKeys = qEnvironmentVariable("FOLIVANT_QUIT_BY") == u"keys";
        App* app = App::ImplicitInstance();
        app->pPrefFol = QDir(folder).filePath("prefs");
        app->AddMenuHandlers();
        app->RouteQuitRequests();
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, QDir(folder).filePath("img"));
        tool->RatioPU->setCurrentIndex(19);
        QCOMPARE(tool->LB->selectedRow(), 40);
        QTest::mouseClick(CanvasWin::OpenInstance()->CV, Qt::LeftButton, {}, QPoint(120, 200));
        QCOMPARE(tool->LB->cell(40, 2), QString("120=200"));
        tool->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool));
        connect(tool->PB, &QProgressBar::valueChanged, tool, [&](int value) {
            if (value != 10) return;
            if (byKeys) {
                QTest::keyClick(tool, Qt::Key_Q, Qt::ControlModifier);
            } else {
                std::fputs("exporting\n", stdout);
                std::fflush(stdout);
            }
            QDeadlineTimer deadline(300000);
            while (!app->QuitRequested() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        });
        sp.expectMessage(kFirst);
        sp.expectFolder(QDir(folder).filePath("out"));
        QTimer::singleShot(0, tool, [tool] { tool->mExportImages(false, 1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!ToolWindow::OpenInstance());
        VERIFY_PLATFORM(sp);
    }

    // A quit asked while "Export images" runs ends the export, saves the
    // verse recorded and not saved, and ends the program.
    void quitDuringExport_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("quit keys") << 0;
    }

    void quitDuringExport() {
        QFETCH(int, signal);
        QTemporaryDir folder;
        const QString img = folder.filePath("img");
        QVERIFY(QDir().mkpath(img));
        QVERIFY(QDir(folder.path()).mkdir("prefs"));
        QVERIFY(QDir(folder.path()).mkdir("out"));
        QStringList pages;
        QStringList rows;
        for (int k = 1; k <= 40; ++k) {
            pages << QStringLiteral("p%1.png").arg(k, 2, 10, QChar(u'0'));
            rows << QStringLiteral("%1|%2|150=100").arg(k).arg(pages.constLast());
            makePage(QDir(img).filePath(pages.constLast()), 400, 600);
        }
        rows << "41||";
        writePositionData(QDir(img).filePath("ImagePositiondata"), rowsOf(rows));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FOLIVANT_EXPORT_FOLDER", folder.path());
        environment.insert("FOLIVANT_QUIT_BY", signal ? "signal" : "keys");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"exportingChild"});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        if (signal) {
            QDeadlineTimer deadline(300000);
            while (!output.contains("exporting\n") && child.state() == QProcess::Running &&
                   !deadline.hasExpired()) {
                child.waitForReadyRead(500);
                output += child.readAllStandardOutput();
            }
            QVERIFY2(output.contains("exporting\n"), output.constData());
            QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        }
        QVERIFY(child.waitForFinished(300000));
        output += child.readAllStandardOutput();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, output.constData());
        const auto saved = readTextLines(QDir(img).filePath("ImagePositiondata"));
        QVERIFY(saved.has_value());
        QCOMPARE(saved->size(), 42);
        QCOMPARE(saved->constLast(), QString("41\tp40.png\t120=200"));
        QVERIFY(QFile::exists(folder.filePath("prefs/ToolWinPosition.txt")));
        // What was exported is whole, under the pages' own names.
        const QStringList exported = filesIn(folder.filePath("out"));
        QVERIFY(!exported.isEmpty());
        for (const QString& page : exported) {
            QVERIFY2(pages.contains(page), qPrintable(page));
            QCOMPARE(QImage(QDir(folder.filePath("out")).filePath(page)).size(), QSize(400, 600));
        }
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
    // are named together after the run in list order, whatever order they
    // were worked on in, and leave nothing half written.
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
        sp.expectMessage(
            leftOut(target.path(), 3,
                    {"Could not be written there: \"p04.png\", \"p05.png\" and \"p19.png\"."}));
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

    // Keys, clicks and closes are dropped while blocked, but for the keys
    // let through; a window asked to close says it stays open.
    void inputIsDroppedWhileBlocked() {
        QMainWindow window;
        auto* field = new QLineEdit(&window);
        window.setCentralWidget(field);
        int quits = 0;
        int saves = 0;
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window), &QShortcut::activated,
                this, [&] { ++quits; });
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &window), &QShortcut::activated,
                this, [&] { ++saves; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        {
            const InputBlocker blocker({QKeySequence(Qt::CTRL | Qt::Key_Q)});
            QTest::keyClicks(field, "12");
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
        }
        QCOMPARE(field->text(), QString());
        QCOMPARE(quits, 1);
        QCOMPARE(saves, 0);
        QTest::keyClicks(field, "34");
        QCOMPARE(field->text(), QString("34"));
        QVERIFY(window.close());
    }
};

FOLIVANT_TEST_MAIN(ExportTest)
#include "tst_export.moc"
