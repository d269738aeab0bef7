// The consultation window driven as a user would: folders, pages, verses,
// the text and its search, and the files it leaves behind.
#include "SmartCanvasProbe.h"
#include "TextViewsTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/mStrMod.h"
#include "browser/BrowserPrefs.h"
#include "browser/BrowserWindow.h"
#include "browser/PositionData.h"
#include "canvas/SmartCanvas.h"
#include "platform/BevelButton.h"
#include "platform/ColorSwatch.h"
#include "platform/PictureAdjust.h"
#include "platform/Placard.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QThreadPool>
#include <optional>

namespace {
const QString kRefused = QStringLiteral(
    "Vous ne pouvez pas choisir ce dossier.\nIl n'est pas éditable. Peut–être il se trouve dans "
    "un disque non éditable, ou bien verrouillé.");
const QString kMissing =
    QStringLiteral("Following items are not found: may be you movoed the picutre folder.\n");
const QString kMismatch =
    QStringLiteral("The number of vers of the electronique texte and that of the manuscript are "
                   "not the same ! Please modify the data.");

// A folder with white pages of 600 x 2000 pixels.
QString pageFolder(const QTemporaryDir& root, const QString& name, const QStringList& pages) {
    QDir(root.path()).mkdir(name);
    const QString folder = QDir(root.path()).filePath(name);
    QImage page(600, 2000, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (const QString& p : pages)
        page.save(QDir(folder).filePath(p));
    return folder;
}

// Folder `name` of those white pages with this position data and this
// text; an empty one is not written.
QString versesFolder(const QTemporaryDir& root, const QString& name, const QStringList& pages,
                     const QByteArray& positions, const QByteArray& text = {}) {
    const QString folder = pageFolder(root, name, pages);
    if (!positions.isEmpty()) writeBytes(QDir(folder).filePath("ImagePositiondata"), positions);
    if (!text.isEmpty()) writeBytes(QDir(folder).filePath("text.txt"), text);
    return folder;
}

// How many pixels of a region are mostly of one colour.
int pixelsOf(const QImage& image, const QRect& region, const QColor& color) {
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 60 && std::abs(c.green() - color.green()) < 60 &&
                std::abs(c.blue() - color.blue()) < 60)
                ++count;
        }
    }
    return count;
}
} // namespace

class BrowserWindowTest : public QObject {
    Q_OBJECT

    TestPrefs mPrefs;

    QString prefFile(const QString& name) const { return mPrefs.filePath(name); }

    // Folder "f" with pages p1.png, p2.png and position data that puts
    // verse 2 on both pages (the later line wins) and leaves verse 3
    // unpositioned; a three-verse text.
    QString repeatedVerseFolder(const QTemporaryDir& root) {
        return versesFolder(
            root, "f", {"p1.png", "p2.png"},
            "3\n001\tp1.png\t100=200\n002\tP2.PNG\t50=60\n003\t\t\n002\tp1.png\t10=20\n",
            "1\ta\tb\tune\n2\ta\tb\tdeux\n3\ta\tb\ttrois\n");
    }

    // Folder "look" with a page of coloured blocks (p1.png, 600 x 2000) and a
    // white one (p2.png); verses 1 and 2 on p1, verse 3 on p2, with a text
    // whose verse fields hold symbols and digits.
    QString lookFolder(const QTemporaryDir& root) {
        const QString folder =
            versesFolder(root, "look", {"p1.png", "p2.png"},
                         "2\n1\tp1.png\t100=80\n2\tp1.png\t300=1800\n3\tp2.png\t50=60\n",
                         "1\ta\tb\tune|ro\\se 12\n2\ta\tb\tdeux\n3\ta\tb\ttrois\n");
        blockPage(600, 2000).save(QDir(folder).filePath("p1.png"));
        return folder;
    }

    // The look folder with its text, its pages shown without verse numbers:
    // the picture is the page as loaded.
    BrowserWindow* unnumberedLook(ScriptedPlatform& sp, const QTemporaryDir& root) {
        BrowserWindow* w = browserOn(sp, lookFolder(root));
        w->LineNumberCB->setChecked(false);
        return w;
    }

    // The page as a slider move from 0 to these values makes it.
    static QImage adjusted(const QImage& page, int brightness, int contrast, int saturation) {
        return AdjustPicture(page,
                             PictureAdjustment::uniform(brightness, contrast / 100.0, saturation));
    }

private slots:
    void initTestCase() { mStrMod::OpenThisModule(); }

    void init() { mPrefs.renew(); }

    void cleanup() {
        closeBrowser();
        mPrefs.remove();
    }

    void formAtCreation() {
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        QCOMPARE(w->windowTitle(), QString("Mode Consultation"));
        QVERIFY(!w->PL->isEnabled());
        QVERIFY(!w->ProjetMorvelPL->isVisible());
        QVERIFY(w->MemorizeCB->isChecked());
        QCOMPARE(w->SizeCB(0)->count(), 28);
        QCOMPARE(w->SizeCB(0)->currentText(), QString("14"));
        QCOMPARE(w->SizeCB(1)->count(), 24);
        QCOMPARE(w->SizeCB(1)->currentText(), QString("24"));
        QCOMPARE(w->FontCB(0)->itemText(0), QString("System"));
        QCOMPARE(w->FontCB(1)->currentIndex(), 0);
        QCOMPARE(w->ImageSizeBV->MenuRows(),
                 QStringList({"Optimiser", "Grandeur nature", "Ajuster à la largeur",
                              "Ajuster à la hateur"}));
        QCOMPARE(w->TextColorRect(0)->color(), QColor(25, 25, 25));
        QVERIFY(!w->ST(5) && !w->ST(10) && !w->Sep(2));
        QCOMPARE(w->ST(4)->text(), QString("B. Aller au folio "));
        QCOMPARE(w->centralWidget()->size(), QSize(918, 834));
        QCOMPARE(w->CV->geometry(), QRect(3, 4, 659, 824));
        // The canvas keeps its margins and the column keeps its distance to
        // the right edge.
        w->resize(w->width() + 100, w->height() + 50);
        QCOMPARE(w->CV->geometry(), QRect(3, 4, 759, 874));
        QCOMPARE(QRect(w->PL->mapTo(w->centralWidget(), QPoint(0, 0)), w->PL->size()),
                 QRect(766, 104, 252, 420));
        QCOMPARE(w->VerseTF->geometry(), QRect(31, 113, 141, 22));
        VERIFY_PLATFORM(sp);
    }

    // A fresh folder, left for another one, then the window closed: the exact
    // bytes of every file written.
    void filesAfterARun() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString a = pageFolder(root, "A", {"p1.png"});
        const QString b = pageFolder(root, "B", {"q1.png"});
        BrowserWindow* w = browserOnFolder(sp, b);
        QVERIFY(w->PL->isEnabled());
        QCOMPARE(w->SelPagePU->currentText(), QString("q1.png"));
        QVERIFY(!w->CV->Image.isNull());
        sp.expectFolder(a);
        w->SelFolBT->click();
        QCOMPARE(bytesOf(QDir(b).filePath("ImageIndex")), QByteArray("0\nq1.png\n"));
        // No position data: numbering stays ticked but cannot be used.
        QVERIFY(!w->LineNumberCB->isEnabled());
        QCOMPARE(bytesOf(QDir(b).filePath("ImagePreferences")),
                 QByteArray("\nSystem\n16\n0,0,0,0\n255,255,255,0\n0\n0\n0\nFalse\nFalse\n\n0\n"
                            "True\nSystem\n24\n0,0,255,0\n255,0,0,0\n"));
        QCOMPARE(w->SelFolPU->count(), 2);
        QCOMPARE(w->SelFolPU->currentText(), QString("A"));
        setFormBox(*w, QRect(40, 60, 900, 700));
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("SelFolPU.txt")),
                 (QString("True\n%1\n%2\n0\n").arg(a, b).toUtf8()));
        QCOMPARE(bytesOf(prefFile("BrowserWinPosition.txt")), QByteArray("40\n60\n700\n900\n"));
        QVERIFY(QFile::exists(QDir(a).filePath("ImagePreferences")));
        VERIFY_PLATFORM(sp);
    }

    void nothingRemembered() {
        ScriptedPlatform sp;
        shownBrowser();
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("SelFolPU.txt")), QByteArray("True\n-1\n"));
        VERIFY_PLATFORM(sp);
    }

    void windowBoxComesBack() {
        ScriptedPlatform sp;
        writeBytes(prefFile("BrowserWinPosition.txt"), "40\n60\n700\n900\n");
        BrowserWindow* w = shownBrowser();
        // The box is the form's, below the menu bar.
        QCOMPARE(w->centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(40, 60));
        QCOMPARE(w->centralWidget()->size(), QSize(900, 700));
        QVERIFY(w->geometry().top() < 60);
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("BrowserWinPosition.txt")), QByteArray("40\n60\n700\n900\n"));
        // A short file is not applied: the form's box stays.
        writeBytes(prefFile("BrowserWinPosition.txt"), "40\n60\n");
        w = shownBrowser();
        QCOMPARE(w->centralWidget()->size(), QSize(918, 834));
        // Written as it was read: the form's box, 918 x 834 at design size.
        const QPoint form = w->centralWidget()->mapToGlobal(QPoint(0, 0));
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("BrowserWinPosition.txt")),
                 QStringLiteral("%1\n%2\n834\n918\n").arg(form.x()).arg(form.y()).toUtf8());
        VERIFY_PLATFORM(sp);
    }

    void rememberedFoldersAtStart_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("writtenIndex");
        QTest::newRow("capitals, past the end") << "TRUE" << 7 << "C" << 1;
        QTest::newRow("folder after a gone one") << "True" << 2 << "C" << 1;
        QTest::newRow("the gone folder") << "True" << 1 << "" << -1;
        QTest::newRow("remembering off") << "False" << 0 << "" << -1;
    }
    void rememberedFoldersAtStart() {
        QFETCH(QString, first);
        QFETCH(int, index);
        QFETCH(QString, opened);
        QFETCH(int, writtenIndex);
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString a = pageFolder(root, "A", {"p1.png"});
        const QString c = pageFolder(root, "C", {"p1.png"});
        const QString gone = QDir(root.path()).filePath("gone");
        writeBytes(prefFile("SelFolPU.txt"),
                   QString("%1\n%2\n%3\n%4\n%5\n").arg(first, a, gone, c).arg(index).toUtf8());
        sp.expectMessage(kMissing + gone);
        BrowserWindow* w = shownBrowser();
        QCOMPARE(w->SelFolPU->count(), 2);
        QCOMPARE(w->PL->isEnabled(), !opened.isEmpty());
        QCOMPARE(QFileInfo(w->pImageFolder).fileName(), opened);
        if (!opened.isEmpty()) QCOMPARE(w->SelPagePU->count(), 1);
        closeBrowser();
        const bool memorize = first.compare("true", Qt::CaseInsensitive) == 0;
        QCOMPARE(bytesOf(prefFile("SelFolPU.txt")), QString("%1\n%2\n%3\n%4\n")
                                                        .arg(memorize ? "True" : "False", a, c)
                                                        .arg(writtenIndex)
                                                        .toUtf8());
        VERIFY_PLATFORM(sp);
    }

    // A folder without pages, and a folder of pages that cannot take its
    // "ImageIndex" (a read-only folder of scans), are refused alike.
    void refusedFolder_data() {
        QTest::addColumn<bool>("unwritable");
        QTest::newRow("no page image") << false;
        QTest::newRow("cannot take its index") << true;
    }
    void refusedFolder() {
        QFETCH(bool, unwritable);
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString good = pageFolder(root, "good", {"p1.png"});
        const QString bad =
            pageFolder(root, "bad", unwritable ? QStringList{"p1.png"} : QStringList{});
        writeBytes(QDir(bad).filePath("readme.txt"), "x");
        BrowserWindow* w = browserOnFolder(sp, good);
        // Cancelling the dialog keeps the folder shown.
        sp.expectFolder(QString());
        w->SelFolBT->click();
        QCOMPARE(w->pImageFolder, good);
        QCOMPARE(w->SelPagePU->count(), 1);
        std::optional<UnwritableFolder> readOnly;
        if (unwritable) readOnly.emplace(bad);
        sp.expectFolder(bad);
        sp.expectMessage(kRefused);
        w->SelFolBT->click();
        QVERIFY(w->pImageFolder.isEmpty());
        QVERIFY(!QFile::exists(QDir(bad).filePath("ImageIndex")));
        // It stays remembered, as the folder that was chosen.
        QCOMPARE(w->SelFolPU->count(), 2);
        // Choosing it from the popup refuses it again and forgets it, and
        // writes no settings into it.
        w->SelFolPU->setCurrentIndex(1);
        QCOMPARE(w->pImageFolder, good);
        QFile::remove(QDir(bad).filePath("ImagePreferences"));
        sp.expectMessage(kRefused);
        w->SelFolPU->setCurrentIndex(0);
        QCOMPARE(w->SelFolPU->count(), 1);
        QCOMPARE(w->SelFolPU->currentIndex(), -1);
        QVERIFY(!QFile::exists(QDir(bad).filePath("ImagePreferences")));
        QVERIFY(!QFile::exists(QDir(bad).filePath("ImageIndex")));
        readOnly.reset();
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("SelFolPU.txt")), QString("True\n%1\n-1\n").arg(good).toUtf8());
        VERIFY_PLATFORM(sp);
    }

    void vanishedRememberedFolder() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString a = pageFolder(root, "A", {"p1.png"});
        const QString b = pageFolder(root, "B", {"p1.png"});
        BrowserWindow* w = browserOnFolder(sp, a);
        sp.expectFolder(b);
        w->SelFolBT->click();
        QVERIFY(QDir(a).removeRecursively());
        w->SelFolPU->setCurrentIndex(0);
        QCOMPARE(w->SelFolPU->count(), 1);
        QCOMPARE(w->SelFolPU->currentIndex(), -1);
        QVERIFY(w->pImageFolder.isEmpty());
        QVERIFY(!QFileInfo::exists(a));
        VERIFY_PLATFORM(sp);
    }

    void pagesAndVersePopup() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = repeatedVerseFolder(root);
        BrowserWindow* w = browserOn(sp, folder);
        QCOMPARE(w->pTextArray,
                 QStringList({"", "1\ta\tb\tune", "2\ta\tb\tdeux", "3\ta\tb\ttrois"}));
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        QCOMPARE(w->TextPU->count(), 2);
        QCOMPARE(w->TextPU->itemData(0).toInt(), 1);
        QCOMPARE(w->TextPU->itemText(1), QString("2\ta\tb\tdeux"));
        QCOMPARE(w->TextPU->currentIndex(), 0);
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        QCOMPARE(w->TextPU->count(), 1);
        QCOMPARE(w->TextPU->itemData(0).toInt(), 2);
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        VERIFY_PLATFORM(sp);
    }

    // A page that vanished or was spoiled after the folder opened (and after
    // it was read ahead) shows as no page: nothing of the page before, its
    // numbers or its verses stays under its name, whether it is stepped to
    // or reached by a verse jump.
    // A page chosen from the popup that cannot have the memory its decoding
    // takes: the user is told there is not enough memory (not that the file
    // is damaged), no page is shown, and the browser goes on: the first page
    // opens again.
    void aPageWithoutItsMemoryIsSaid() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = pageFolder(root, "f", {"p1.png", "p2.png", "p3.png"});
        // 8000 x 8000 pixels: 244 MiB decoded.
        QImage scan(8000, 8000, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QVERIFY(scan.save(QDir(folder).filePath("p4.png")));
        scan = QImage();
        BrowserWindow* w = browserOnFolder(sp, folder);
        QThreadPool::globalInstance()->waitForDone();
        VERIFY_PLATFORM(sp);
        const int child = inChildWithAddressRoom(qint64(100) << 20, [&] {
            sp.expectMessage(
                QStringLiteral("There is not enough memory to open the page \"p4.png\"."));
            sp.expectMessage(QStringLiteral("Error: SelPagePU, cv.SetPicture = False"));
            w->SelPagePU->setCurrentIndex(3);
            if (!w->CV->Image.isNull() || !sp.problems().isEmpty()) return 1;
            w->SelPagePU->setCurrentIndex(0);
            return w->CV->Image.size() == QSize(600, 2000) && sp.problems().isEmpty() ? 0 : 2;
        });
        QCOMPARE(child, 0);
        closeBrowser();
    }

    void pageThatDoesNotOpen_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("missing") << false;
        QTest::newRow("damaged") << true;
    }
    void pageThatDoesNotOpen() {
        QFETCH(bool, damaged);
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = repeatedVerseFolder(root);
        BrowserWindow* w = browserOn(sp, folder);
        QCOMPARE(w->TextPU->count(), 2);
        QVERIFY(SmartCanvasProbe::labels(*w->CV) > 0);
        const QString p2 = QDir(folder).filePath("p2.png");
        QVERIFY(QFile::remove(p2));
        if (damaged) writeBytes(p2, QByteArray(300, 'x'));
        const QString refused = QStringLiteral("SmartCanvas: SetPicture: NilObjectException");
        const QString failed = QStringLiteral("Error: SelPagePU, cv.SetPicture = False");
        const auto expectFailure = [&] {
            if (damaged) sp.expectMessage(refused);
            sp.expectMessage(failed);
        };
        const auto verifyNoPage = [&] {
            QVERIFY(w->CV->Image.isNull());
            QVERIFY(w->CV->pImageBackup.isNull());
            QCOMPARE(SmartCanvasProbe::labels(*w->CV), 0);
            QCOMPARE(w->TextPU->count(), 0);
            QVERIFY(w->CV->pExtraText_Text.isEmpty());
            QVERIFY(w->CV->isVisible());
        };
        expectFailure();
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        verifyNoPage();
        chooseMenuItem(w, "EtcPictPrevNext", 0);
        QVERIFY(!w->CV->Image.isNull());
        QCOMPARE(w->TextPU->count(), 2);
        // The text box showed verse 1 of the page before.
        w->CV->pExtraText_Text = w->TextPU->itemText(0);
        // Verse 2's last line is on p1; verse 1 stays there. A verse of p2
        // alone: its line is the first for verse 2, replaced by the later.
        writeBytes(QDir(folder).filePath("ImagePositiondata"),
                   "1\n001\tp1.png\t100=200\n002\tp2.png\t50=60\n");
        w->mReadImagePositiondata();
        w->VerseTF->setText("2");
        expectFailure();
        w->VerseOK->click();
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        verifyNoPage();
        VERIFY_PLATFORM(sp);
    }

    void verseLocation() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = repeatedVerseFolder(root);
        BrowserWindow* w = browserOn(sp, folder);
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        // Letters and forward delete are refused; digits pass.
        QTest::keyClicks(w->VerseTF, "0a0");
        QTest::keyClick(w->VerseTF, Qt::Key_Delete);
        QTest::keyClicks(w->VerseTF, "2");
        QCOMPARE(w->VerseTF->text(), QString("002"));
        QTest::keyClick(w->VerseTF, Qt::Key_Return);
        // The later line of verse 2 names p1.png.
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        QCOMPARE(w->TextPU->currentIndex(), 1);
        // Verse 3 has no position: nothing moves, the field is selected.
        w->VerseTF->setText("3");
        QTest::keyClick(w->VerseTF, Qt::Key_Return);
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        QCOMPARE(w->VerseTF->selectedText(), QString("3"));
        w->VerseTF->clear();
        QVERIFY(!w->VerseOK->isEnabled());
        VERIFY_PLATFORM(sp);
    }

    void verseSteps() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = versesFolder(
            root, "f", {"p1.png", "p2.png"},
            "2\n1\tp1.png\t10=100\n2\tp1.png\t10=200\n3\tp2.png\t10=300\n", "un\ndeux\ntrois\n");
        BrowserWindow* w = browserOn(sp, folder);
        chooseMenuItem(w, "EtcDataUpDown", 1);
        QCOMPARE(w->TextPU->currentIndex(), 1);
        chooseMenuItem(w, "EtcDataUpDown", 1);
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        QCOMPARE(w->TextPU->currentText(), QString("trois"));
        chooseMenuItem(w, "EtcDataUpDown", 1);
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        // Back to the previous page lands on its first verse.
        chooseMenuItem(w, "EtcDataUpDown", 0);
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        QCOMPARE(w->TextPU->currentText(), QString("un"));
        chooseMenuItem(w, "EtcPictPrevNext", 0);
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        VERIFY_PLATFORM(sp);
    }

    void textShorterThanPositions() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder =
            versesFolder(root, "f", {"p1.png"}, "1\n1\tp1.png\t10=100\n5\tp1.png\t10=200\n",
                         "un\ndeux\ntrois\n");
        BrowserWindow* w = browserOnFolder(sp, folder);
        sp.expectOpenFile(QDir(folder).filePath("text.txt"), "text/plain");
        sp.expectMessage(kMismatch);
        w->SelTextBT->click();
        QVERIFY(w->CV->isVisible());
        QCOMPARE(w->TextPU->count(), 1);
        VERIFY_PLATFORM(sp);
    }

    void labelsAndTheCurrentVerse() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder =
            versesFolder(root, "f", {"p1.png"}, "1\n1\tp1.png\t300=500\n2\tp1.png\t300=1500\n");
        BrowserWindow* w = browserOnFolder(sp, folder);
        const QRect label1(0, 470, 300, 35);
        const QRect label2(0, 1470, 300, 35);
        const QImage plain = SmartCanvasProbe::labelled(*w->CV);
        QVERIFY(pixelsOf(plain, label1, Qt::blue) > 50);
        QCOMPARE(pixelsOf(plain, label1, Qt::red), 0);
        QVERIFY(pixelsOf(plain, label2, Qt::blue) > 50);
        w->VerseTF->setText("2");
        w->VerseOK->click();
        const QImage current = SmartCanvasProbe::labelled(*w->CV);
        QCOMPARE(pixelsOf(current, label1, Qt::red), 0);
        QVERIFY(pixelsOf(current, label2, Qt::red) > 50);
        // The whole page fits the canvas: the view stays at the top, never
        // above it.
        std::array<int, 4> scroll{};
        w->CV->GetScrollPosition(scroll);
        QCOMPARE(scroll[3], 0);
        // Fitted to the width the page is taller than the canvas: the verse
        // is scrolled to, 50 canvas pixels below the top.
        w->CV->Mode = 2;
        w->CV->Refresh();
        w->VerseOK->click();
        w->CV->GetScrollPosition(scroll);
        QVERIFY(scroll[3] > 0);
        QCOMPARE(scroll[3], VerseScrollPosition(w->CV->Ratio, 1500, 2000, w->CV->height()));
        // Numbering off: the page comes back without labels.
        w->LineNumberCB->setChecked(false);
        QCOMPARE(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label2, Qt::red), 0);
        QCOMPARE(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, Qt::blue), 0);
        QVERIFY(w->BrightnessSL->isEnabled());
        w->LineNumberCB->setChecked(true);
        QVERIFY(!w->BrightnessSL->isEnabled());
        QVERIFY(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, Qt::blue) > 50);
        VERIFY_PLATFORM(sp);
    }

    void textBoxFollowsTheVerseAndTheOffsets() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = browserOn(sp, lookFolder(root));
        SmartCanvas* cv = w->CV;
        // The whole page fits the canvas: verse 1 at (100, 80) of the page.
        const double r = cv->Ratio;
        QVERIFY(r > 0 && r < 1);
        QVERIFY(cv->pExtraText_Apply);
        QCOMPARE(cv->pExtraText_Text, QString("1\ta\tb\tunerose "));
        QCOMPARE(cv->pExtraText_x, qRound(100 * r));
        QCOMPARE(cv->pExtraText_y, qRound(80 * r));
        QCOMPARE(SmartCanvasProbe::boxWidth(*cv), qRound(600 * r - qRound(100 * r)));
        QCOMPARE(SmartCanvasProbe::boxFontSize(*cv), 16);
        // Every keystroke in an offset field moves the box; letters count as
        // 0.
        w->PosTF(0)->selectAll();
        QTest::keyClicks(w->PosTF(0), "2");
        QCOMPARE(cv->pExtraText_x, qRound(100 * r + 2));
        QTest::keyClicks(w->PosTF(0), "5");
        QCOMPARE(cv->pExtraText_x, qRound(100 * r + 25));
        w->PosTF(1)->selectAll();
        QTest::keyClicks(w->PosTF(1), "x");
        QCOMPARE(cv->pExtraText_y, qRound(80 * r));
        QTest::keyClicks(w->PosTF(1), "-");
        QTest::keyClicks(w->PosTF(1), "7");
        QCOMPARE(w->PosTF(1)->text(), QString("x-7"));
        QCOMPARE(cv->pExtraText_y, qRound(80 * r));
        w->PosTF(1)->setText("-7");
        QCOMPARE(cv->pExtraText_y, qRound(80 * r - 7));
        w->PosTF(2)->setText("150");
        QCOMPARE(SmartCanvasProbe::boxWidth(*cv), 150);
        w->PosTF(2)->setText("zero");
        QCOMPARE(SmartCanvasProbe::boxWidth(*cv), qRound(600 * r - qRound(100 * r + 25)));
        // The box follows the verse chosen in the popup.
        w->TextPU->setCurrentIndex(1);
        QCOMPARE(cv->pExtraText_Text, QString("2\ta\tb\tdeux"));
        QCOMPARE(cv->pExtraText_x, qRound(300 * r + 25));
        // Left uncleaned on the project's demand.
        w->DontCleanse->setChecked(true);
        w->TextPU->setCurrentIndex(0);
        QCOMPARE(cv->pExtraText_Text, QString("1\ta\tb\tune|ro\\se 12"));
        // Unticked, the box goes at the next repaint; ticked, it comes back
        // with its last contents.
        w->TextCB->setChecked(false);
        QVERIFY(!cv->pExtraText_Apply);
        w->TextCB->setChecked(true);
        QVERIFY(cv->pExtraText_Apply);
        QCOMPARE(cv->pExtraText_Text, QString("1\ta\tb\tune|ro\\se 12"));
        // Unticked, a verse chosen draws no box.
        w->TextCB->setChecked(false);
        w->TextPU->setCurrentIndex(1);
        QVERIFY(!cv->pExtraText_Apply);
        QCOMPARE(cv->pExtraText_Text, QString("1\ta\tb\tune|ro\\se 12"));
        VERIFY_PLATFORM(sp);
    }

    // Unticked, the box leaves the screen at once, not at some later
    // repaint.
    void untickingTakesTheBoxAway() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = browserOn(sp, lookFolder(root));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        SmartCanvas* cv = w->CV;
        const QPoint inBox(cv->pExtraText_x + 3, cv->pExtraText_y + 3);
        QCOMPARE(QColor(shown(*cv).pixel(inBox)), QColor(Qt::white));
        w->TextCB->click();
        QVERIFY(!cv->pExtraText_Apply);
        // The page's blue block shows there again.
        QCOMPARE(qBlue(shown(*cv).pixel(inBox)), 200);
        QVERIFY(qRed(shown(*cv).pixel(inBox)) < 50);
        VERIFY_PLATFORM(sp);
    }

    // A page that holds no verse shows no verse text, whether the box was on
    // while the page was reached or ticked on it; a page with verses shows
    // its own.
    void pageWithoutVersesShowsNoBox() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = versesFolder(root, "f", {"p1.png", "p2.png", "p3.png"},
                                            "1\n1\tp1.png\t100=80\n2\tp3.png\t100=300\n",
                                            "1\ta\tb\tun\n2\ta\tb\tdeux\n");
        BrowserWindow* w = browserOn(sp, folder);
        QCOMPARE(w->CV->pExtraText_Text, QString("1\ta\tb\tun"));
        const auto verifyNoBox = [w] {
            QVERIFY(w->CV->pExtraText_Text.isEmpty());
            // The page is white and has no labels: any dark pixel would be
            // the box's frame or text.
            QCOMPARE(pixelsOf(w->CV->grab().toImage(), w->CV->rect(), Qt::black), 0);
        };
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        verifyNoBox();
        w->TextCB->setChecked(false);
        w->TextCB->setChecked(true);
        verifyNoBox();
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        QCOMPARE(w->CV->pExtraText_Text, QString("2\ta\tb\tdeux"));
        // Pages stepped through with the box off: ticked, it shows the verse
        // of the page shown, at its line.
        w->TextCB->setChecked(false);
        chooseMenuItem(w, "EtcPictPrevNext", 0);
        chooseMenuItem(w, "EtcPictPrevNext", 0);
        w->TextCB->setChecked(true);
        QCOMPARE(w->CV->pExtraText_Text, QString("1\ta\tb\tun"));
        QCOMPARE(w->CV->pExtraText_y, qRound(80 * w->CV->Ratio));
        VERIFY_PLATFORM(sp);
    }

    // A verse whose line of the text is empty shows no box, not the verse
    // chosen before it on the same page.
    void verseWithAnEmptyLineShowsNoBox() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = versesFolder(
            root, "f", {"p1.png"}, "1\n1\tp1.png\t100=80\n2\tp1.png\t100=300\n", "1\ta\tb\tun\n\n");
        BrowserWindow* w = browserOn(sp, folder);
        QCOMPARE(w->CV->pExtraText_Text, QString("1\ta\tb\tun"));
        w->TextPU->setCurrentIndex(1);
        QVERIFY(w->CV->pExtraText_Text.isEmpty());
        QCOMPARE(pixelsOf(w->CV->grab().toImage(), w->CV->rect(), Qt::black), 0);
        w->TextPU->setCurrentIndex(0);
        QCOMPARE(w->CV->pExtraText_Text, QString("1\ta\tb\tun"));
        VERIFY_PLATFORM(sp);
    }

    // However the page's fit changes (the window's size, the display size,
    // the box's size and font), the box lies on its verse's line, moved by
    // the offsets, where placing it anew puts it too. Verse 1 at (100, 80)
    // of a page 600 x 2000, offsets (12, -7); the canvas is the form less
    // 259 x 10; each figure the nearest pixel.
    void textBoxStaysOnItsLine() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = browserOn(sp, lookFolder(root));
        SmartCanvas* cv = w->CV;
        w->PosTF(0)->setText("12");
        w->PosTF(1)->setText("-7");
        const auto verifyAt = [w, cv](QPoint corner, const char* after) {
            const QImage screen = cv->grab().toImage();
            QVERIFY2(QPoint(cv->pExtraText_x, cv->pExtraText_y) == corner, after);
            QVERIFY2(QColor(screen.pixel(corner + QPoint(3, 3))) == QColor(Qt::white), after);
            const int width = SmartCanvasProbe::boxWidth(*cv);
            w->mDrawTextLine();
            QVERIFY2(QPoint(cv->pExtraText_x, cv->pExtraText_y) == corner, after);
            QVERIFY2(SmartCanvasProbe::boxWidth(*cv) == width, after);
        };
        const auto formSize = [w, cv](QSize form) {
            resizeForm(*w, form);
            QTRY_COMPARE_WITH_TIMEOUT(cv->size(), form - QSize(259, 10), 60000);
        };
        // Optimised, 659 x 824: 824 / 2000 = 0.412 (the width gives more);
        // (41.2 + 12, 32.96 - 7).
        QCOMPARE(cv->size(), QSize(659, 824));
        verifyAt(QPoint(53, 26), "opening");
        // 659 x 843: 0.4215; (42.15 + 12, 33.72 - 7).
        formSize(QSize(918, 853));
        verifyAt(QPoint(54, 27), "843 high");
        // 922 x 1171: 0.5855; (58.55 + 12, 46.84 - 7).
        formSize(QSize(1181, 1181));
        verifyAt(QPoint(71, 40), "1171 high");
        // Life size: (100 + 12, 80 - 7), the view at the page's top.
        w->ImageSizeBV->menu()->actions().at(1)->trigger();
        verifyAt(QPoint(112, 73), "Grandeur nature");
        // Fitted to the width, 922 / 600 = 1.53667; (153.67 + 12,
        // 122.93 - 7).
        w->ImageSizeBV->menu()->actions().at(2)->trigger();
        verifyAt(QPoint(166, 116), "Ajuster à la largeur");
        w->SizeCB(0)->setCurrentIndex(w->SizeCB(0)->findText("30"));
        verifyAt(QPoint(166, 116), "size 30");
        w->FontCB(0)->setCurrentIndex(1);
        verifyAt(QPoint(166, 116), "another font");
        w->ImageSizeBV->menu()->actions().at(0)->trigger();
        verifyAt(QPoint(71, 40), "Optimiser");
        VERIFY_PLATFORM(sp);
    }

    // Verse numbers lie over the page: an adjustment changes the page under
    // them and "❋ Annuler" brings it back, the numbers staying drawn.
    void numbersStayThroughAdjustments() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = browserOn(sp, lookFolder(root));
        QVERIFY(w->LineNumberCB->isChecked());
        const QRect label1(0, 50, 100, 35);
        const QImage loaded = w->CV->Image.copy();
        const int labels = SmartCanvasProbe::labels(*w->CV);
        QVERIFY(labels > 0);
        const int blue = pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, Qt::blue);
        QVERIFY(blue > 50);
        w->BrightnessSL->setValue(120);
        QCOMPARE(w->CV->Image, adjusted(loaded, 120, 0, 0));
        QCOMPARE(SmartCanvasProbe::labels(*w->CV), labels);
        QVERIFY(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, Qt::blue) > 50);
        w->ContrastSL->setValue(-40);
        w->SaturationSL->setValue(80);
        QCOMPARE(SmartCanvasProbe::labels(*w->CV), labels);
        w->ResetBV->click();
        QCOMPARE(w->CV->Image, loaded);
        QCOMPARE(SmartCanvasProbe::labels(*w->CV), labels);
        QCOMPARE(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, Qt::blue), blue);
        VERIFY_PLATFORM(sp);
    }

    // A header that miscounts the entries: the edition and the browser read
    // the same verses at the same places, every row included, positions
    // beyond any page held as the edition holds them.
    void damagedHeaderReadAlike() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder =
            versesFolder(root, "f", {"p1.png"},
                         "0\n1\tp1.png\t100=80\n2\tp1.png\t99999999999=-99999999999\n3\t\t\n"
                         "4\tp1.png\t300=1800\n");
        const QList<PositionEntry> rows = toolOnFolder(sp, folder)->LB->entries();
        closeEditionWindows();
        QCOMPARE(rows.size(), 4);
        BrowserWindow* w = browserOnFolder(sp, folder);
        QCOMPARE(w->pPositionDic_VersKey.size(), 3);
        for (const PositionEntry& row : rows) {
            const int verse = leadingNumber(row.verse);
            QCOMPARE(w->pPositionDic_VersKey.contains(verse), !row.page.isEmpty());
            if (row.page.isEmpty()) continue;
            QCOMPARE(PositionOfEntry(w->pPositionDic_VersKey.value(verse)),
                     QPoint(positionX(row.position), positionY(row.position)));
        }
        QCOMPARE(SmartCanvasProbe::labels(*w->CV), 3);
        VERIFY_PLATFORM(sp);
    }

    // Fitted to the width, the page is taller than the canvas: a verse low
    // on the page is scrolled to 15 % of the canvas height, the box on its
    // line.
    void textBoxScrollsToItsLine() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = unnumberedLook(sp, root);
        w->ImageSizeBV->menu()->actions().at(2)->trigger();
        w->TextPU->setCurrentIndex(1);
        SmartCanvas* cv = w->CV;
        const double r = cv->Ratio;
        QCOMPARE(r, 659.0 / 600);
        std::array<int, 4> scroll{};
        cv->GetScrollPosition(scroll);
        QCOMPARE(scroll[3], whole((1800 * r - 0.15 * 824) / r));
        QCOMPARE(cv->pExtraText_y, qRound((1800 - scroll[3]) * r));
        // Verse 1 lies above the band now: the view goes to the page's top,
        // never above it.
        w->TextPU->setCurrentIndex(0);
        cv->GetScrollPosition(scroll);
        QCOMPARE(scroll[3], 0);
        QCOMPARE(cv->pExtraText_y, qRound(80 * r));
        VERIFY_PLATFORM(sp);
    }

    void colourPicks() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = browserOn(sp, lookFolder(root));
        // The box's background, confirmed: the box is drawn in it at once.
        sp.expectColor(true, QColor(0, 200, 0));
        QTest::mouseClick(w->BackColorRect, Qt::LeftButton);
        QCOMPARE(w->BackColorRect->color(), QColor(0, 200, 0));
        const QImage screen = w->CV->grab().toImage();
        const QPoint inBox(w->CV->pExtraText_x + 5, w->CV->pExtraText_y + 5);
        QCOMPARE(QColor(screen.pixel(inBox)), QColor(0, 200, 0));
        // Cancelled: the colour stays, the box is drawn again.
        sp.expectColor(false);
        QTest::mouseClick(w->TextColorRect(0), Qt::LeftButton);
        QCOMPARE(w->TextColorRect(0)->color(), QColor(0, 0, 0));
        QVERIFY(w->CV->pExtraText_Apply);
        // The verse numbers' colour, with numbering off: the labels are drawn
        // onto the page all the same, in the new colour.
        w->LineNumberCB->setChecked(false);
        const QRect label1(0, 50, 100, 35);
        QCOMPARE(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, QColor(255, 140, 0)), 0);
        sp.expectColor(true, QColor(255, 140, 0));
        QTest::mouseClick(w->TextColorRect(1), Qt::LeftButton);
        QVERIFY(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, QColor(255, 140, 0)) > 50);
        VERIFY_PLATFORM(sp);
    }

    void swatchBevel() {
        ColorSwatch swatch;
        swatch.setColor(QColor(10, 200, 30));
        swatch.resize(24, 23);
        const QImage image = swatch.grab().toImage();
        const QColor dark(51, 51, 51);
        const QColor light(230, 230, 230);
        for (const QPoint& p : {QPoint(0, 5), QPoint(1, 5), QPoint(5, 0), QPoint(5, 1)})
            QCOMPARE(QColor(image.pixel(p)), dark);
        for (const QPoint& p : {QPoint(23, 5), QPoint(22, 5), QPoint(5, 22), QPoint(5, 21)})
            QCOMPARE(QColor(image.pixel(p)), light);
        QCOMPARE(QColor(image.pixel(2, 2)), QColor(10, 200, 30));
        QCOMPARE(QColor(image.pixel(21, 20)), QColor(10, 200, 30));
    }

    // Moving a slider to 40 and back leaves exactly the page as loaded,
    // whatever was drawn into the picture in between.
    void adjustmentsNeverAccumulate() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = unnumberedLook(sp, root);
        const QImage loaded = w->CV->Image.copy();
        QCOMPARE(loaded, blockPage(600, 2000));
        w->BrightnessSL->setValue(40);
        QCOMPARE(w->CV->Image, adjusted(loaded, 40, 0, 0));
        w->BrightnessSL->setValue(0);
        QCOMPARE(w->CV->Image, loaded);
        // A colour picked draws the labels over the adjusted picture.
        w->ContrastSL->setValue(30);
        sp.expectColor(true, QColor(0, 200, 0));
        QTest::mouseClick(w->TextColorRect(1), Qt::LeftButton);
        QVERIFY(SmartCanvasProbe::labelled(*w->CV) != adjusted(loaded, 0, 30, 0));
        w->BrightnessSL->setValue(40);
        QCOMPARE(w->CV->Image, adjusted(loaded, 40, 30, 0));
        w->BrightnessSL->setValue(0);
        w->ContrastSL->setValue(0);
        QCOMPARE(w->CV->Image, loaded);
        VERIFY_PLATFORM(sp);
    }

    // The reader's moves queued faster than the page can follow are worked
    // off as one: the last value is the one shown.
    void sliderMovesCoalesce() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = unnumberedLook(sp, root);
        const QImage loaded = w->CV->Image.copy();
        for (int i = 0; i < 3; ++i)
            w->SaturationSL->triggerAction(QAbstractSlider::SliderPageStepAdd);
        w->BrightnessSL->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(w->CV->Image, loaded);
        QCoreApplication::processEvents();
        QCOMPARE(w->SaturationSL->value(), 60);
        QCOMPARE(w->CV->Image, adjusted(loaded, -1, 0, 60));
        // A move not yet applied when the page changes is dropped with it.
        w->SaturationSL->triggerAction(QAbstractSlider::SliderPageStepAdd);
        chooseMenuItem(w, "EtcPictPrevNext", 1);
        chooseMenuItem(w, "EtcPictPrevNext", 0);
        QCoreApplication::processEvents();
        QCOMPARE(w->SaturationSL->value(), 0);
        QCOMPARE(w->CV->Image, loaded);
        VERIFY_PLATFORM(sp);
    }

    void resetButton() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = unnumberedLook(sp, root);
        const QImage loaded = w->CV->Image.copy();
        w->BrightnessSL->setValue(40);
        w->ContrastSL->setValue(-20);
        w->SaturationSL->setValue(100);
        QCOMPARE(w->CV->Image, adjusted(loaded, 40, -20, 100));
        QCOMPARE(w->ResetBV->text(), QString("❋ Annuler"));
        w->ResetBV->click();
        QCOMPARE(w->BrightnessSL->value(), 0);
        QCOMPARE(w->ContrastSL->value(), 0);
        QCOMPARE(w->SaturationSL->value(), 0);
        QCOMPARE(w->CV->Image, loaded);
        // A page shown again starts unadjusted.
        w->SaturationSL->setValue(-100);
        w->SizeCB(0)->setCurrentIndex(w->SizeCB(0)->findText("24"));
        QCOMPARE(w->SaturationSL->value(), 0);
        QCOMPARE(w->CV->Image, loaded);
        QCOMPARE(SmartCanvasProbe::boxFontSize(*w->CV), 24);
        VERIFY_PLATFORM(sp);
    }

    void displaySize_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("ratio");
        QTest::newRow("Optimiser") << 0 << 0 << 824.0 / 2000;
        QTest::newRow("Grandeur nature") << 1 << 1 << 1.0;
        QTest::newRow("Ajuster à la largeur") << 2 << 2 << 659.0 / 600;
        QTest::newRow("Ajuster à la hateur") << 3 << 5 << 824.0 / 2000;
    }
    void displaySize() {
        QFETCH(int, row);
        QFETCH(int, mode);
        QFETCH(double, ratio);
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = lookFolder(root);
        BrowserWindow* w = browserOn(sp, folder);
        const QImage labelled = w->CV->Image;
        // Another size first, so every row is a change.
        w->ImageSizeBV->menu()->actions().at(row == 1 ? 2 : 1)->trigger();
        w->ImageSizeBV->menu()->actions().at(row)->trigger();
        QCOMPARE(w->ImageSizeBV->MenuValue(), row);
        QCOMPARE(w->CV->Mode, mode);
        QCOMPARE(w->CV->Ratio, ratio);
        // Only the fitting changes: the labelled page stays.
        QCOMPARE(w->CV->Image, labelled);
        closeBrowser();
        QCOMPARE(lineAt(readTextLines(QDir(folder).filePath("ImagePreferences")).value(), 11),
                 QString::number(row));
        // The choice comes back with the folder.
        w = shownBrowser();
        QCOMPARE(w->pImageFolder, folder);
        QCOMPARE(w->ImageSizeBV->MenuValue(), row);
        QCOMPARE(w->CV->Mode, mode);
        QCOMPARE(w->CV->Ratio, ratio);
        VERIFY_PLATFORM(sp);
    }

    // Colours, fonts, sizes and offsets changed through the controls show at
    // once and come back after quitting and starting again.
    void lookComesBackAfterARestart() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = lookFolder(root);
        BrowserWindow* w = browserOn(sp, folder);
        QVERIFY(w->FontCB(0)->count() > 1);
        const QString font = w->FontCB(0)->itemText(1);
        w->FontCB(0)->setCurrentIndex(1);
        w->SizeCB(0)->setCurrentIndex(w->SizeCB(0)->findText("30"));
        QCOMPARE(SmartCanvasProbe::boxFontSize(*w->CV), 30);
        w->PosTF(0)->setText("12");
        sp.expectColor(true, QColor(0, 200, 0));
        QTest::mouseClick(w->TextColorRect(1), Qt::LeftButton);
        sp.expectColor(true, QColor(200, 0, 200));
        QTest::mouseClick(w->BackColorRect, Qt::LeftButton);
        w->SizeCB(1)->setCurrentIndex(w->SizeCB(1)->findText("40"));
        const QRect label1(0, 38, 100, 47);
        QVERIFY(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, QColor(0, 200, 0)) > 50);
        // A larger window next time: the box is placed on the page as the
        // larger canvas shows it.
        w->setGeometry(40, 60, 1100, 950);
        closeBrowser();

        w = shownBrowser();
        QVERIFY(w->CV->height() > 900);
        // The ratio as the shown canvas has it.
        w->CV->Refresh();
        QCOMPARE(w->pImageFolder, folder);
        QCOMPARE(w->FontCB(0)->currentText(), font);
        QCOMPARE(w->SizeCB(0)->currentText(), QString("30"));
        QCOMPARE(w->SizeCB(1)->currentText(), QString("40"));
        QCOMPARE(w->PosTF(0)->text(), QString("12"));
        QCOMPARE(w->TextColorRect(1)->color(), QColor(0, 200, 0));
        QCOMPARE(w->BackColorRect->color(), QColor(200, 0, 200));
        // Shown on the first page with no further step.
        QVERIFY(pixelsOf(SmartCanvasProbe::labelled(*w->CV), label1, QColor(0, 200, 0)) > 50);
        QCOMPARE(SmartCanvasProbe::boxFontSize(*w->CV), 30);
        QCOMPARE(w->CV->pExtraText_x, qRound(100 * w->CV->Ratio + 12));
        const QImage screen = w->CV->grab().toImage();
        QCOMPARE(QColor(screen.pixel(w->CV->pExtraText_x + 5, w->CV->pExtraText_y + 5)),
                 QColor(200, 0, 200));
        VERIFY_PLATFORM(sp);
    }

    // Sizes that the popups do not offer fall back to the popups' reset rows.
    void damagedSizesFallBack() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = lookFolder(root);
        writeBytes(QDir(folder).filePath("ImagePreferences"),
                   "\nSystem\n-3\n0,0,0,0\n255,255,255,0\n0\n0\n0\nFalse\nFalse\n\n0\nTrue\n"
                   "System\n7000\n0,0,255,0\n255,0,0,0\n");
        BrowserWindow* w = browserOnFolder(sp, folder);
        QCOMPARE(w->SizeCB(0)->currentText(), QString("16"));
        QCOMPARE(w->SizeCB(1)->currentText(), QString("24"));
        VERIFY_PLATFORM(sp);
    }

    void search_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("regEx");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<QList<int>>("hits");
        // -1: a press that finds nothing and leaves the field as it was.
        QTest::newRow("plain, wraps") << "ROSE" << false << false << QList<int>{2, 4, -1, 2};
        QTest::newRow("plain, accented key") << "ÉTÉ" << false << false << QList<int>{1, 4, -1, 1};
        QTest::newRow("plain, accented key in any case")
            << "Été" << false << false << QList<int>{1, 4, -1};
        QTest::newRow("plain, small accents find capitals")
            << "été" << false << false << QList<int>{1, 4, -1};
        QTest::newRow("regex, accented capitals folded")
            << "ÉTÉ" << true << false << QList<int>{1, -1};
        QTest::newRow("regex, accented capital in a word")
            << "l'Été" << true << false << QList<int>{4, -1};
        QTest::newRow("regex") << "R.se" << true << false << QList<int>{4, -1, 4};
        QTest::newRow("regex empty match") << "^" << true << false << QList<int>{0, 1};
        QTest::newRow("symbols kept") << "courtparmi" << false << false << QList<int>{-1};
        QTest::newRow("symbols removed") << "courtparmi" << false << true << QList<int>{3, -1};
        QTest::newRow("plain parentheses go") << "gratté" << false << true << QList<int>{-1};
    }
    void search() {
        QFETCH(QString, key);
        QFETCH(bool, regEx);
        QFETCH(bool, symbols);
        QFETCH(QList<int>, hits);
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder =
            versesFolder(root, "f", {"p1.png", "p2.png"},
                         "3\n1\tp1.png\t10=100\n2\tp1.png\t10=200\n3\tp2.png\t10=300\n"
                         "4\tp2.png\t10=400\n",
                         "ÉTÉ chaud\nune rose\ncourt|parmi (gratté)\nRose de l'Été\n");
        BrowserWindow* w = browserOn(sp, folder);
        w->RegExCB->setChecked(regEx);
        w->EdElCB->setChecked(symbols);
        w->SearchTF->setText(key);
        QString shown = w->VerseTF->text();
        for (int hit : hits) {
            w->SearchOK->click();
            if (hit >= 0) shown = QString::number(hit);
            QCOMPARE(w->VerseTF->text(), shown);
            if (hit >= 1)
                QCOMPARE(w->SelPagePU->currentText(), QString(hit <= 2 ? "p1.png" : "p2.png"));
        }
        VERIFY_PLATFORM(sp);
    }

    void searchCopyFollowsTheText() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = versesFolder(root, "f", {"p1.png"}, {}, "rien\nune rose\n");
        writeBytes(QDir(folder).filePath("other.txt"), "rose\nrien\n");
        BrowserWindow* w = browserOn(sp, folder);
        w->SearchTF->setText("rose");
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("2"));
        // Cancelling "Choisir" keeps the text.
        sp.expectOpenFile(QString());
        w->SelTextBT->click();
        QCOMPARE(w->pTextFi, QDir(folder).filePath("text.txt"));
        // Another text: its own verse numbers, from its start.
        sp.expectOpenFile(QDir(folder).filePath("other.txt"));
        w->SelTextBT->click();
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("1"));
        VERIFY_PLATFORM(sp);
    }

    void symbolsBoxRebuildsTheCopy() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder =
            versesFolder(root, "f", {"p1.png"}, {}, "court|parmi\nun court parmi\n");
        BrowserWindow* w = browserOn(sp, folder);
        w->SearchTF->setText("courtparmi");
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString());
        // Ticked after a search: the copy is made again without the symbols.
        w->EdElCB->setChecked(true);
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("1"));
        // And by regular expression on that copy, from the start once more.
        w->RegExCB->setChecked(true);
        w->EdElCB->setChecked(false);
        w->EdElCB->setChecked(true);
        w->SearchTF->setText("^court ?parmi$");
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("1"));
        VERIFY_PLATFORM(sp);
    }

    void badPatternWithNoTextSaysNothing() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        BrowserWindow* w = browserOnFolder(sp, pageFolder(root, "f", {"p1.png"}));
        w->RegExCB->setChecked(true);
        w->SearchTF->setText("(");
        w->SearchOK->click();
        QCOMPARE(w->pSearchCurrentPosition, 0);
        VERIFY_PLATFORM(sp);
    }

    void badPatternKeepsThePosition() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = versesFolder(root, "f", {"p1.png"}, {}, "a\nb\na\n");
        BrowserWindow* w = browserOn(sp, folder);
        w->SearchTF->setText("a");
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("1"));
        w->RegExCB->setChecked(true);
        w->SearchTF->setText("(");
        sp.expectMessage(QString());
        w->SearchOK->click();
        QVERIFY(sp.log.last().contains("Il y a quelques problème dans l'expression réglière:\n"));
        QVERIFY(!sp.log.last().endsWith(":\n"));
        w->SearchTF->setText("a");
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("3"));
        VERIFY_PLATFORM(sp);
    }

    void returnGoesToTheDefaultButton() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = versesFolder(root, "f", {"p1.png"}, {}, "a\nrose\n");
        BrowserWindow* w = browserOn(sp, folder);
        w->SearchTF->setText("rose");
        QTest::keyClick(w->SearchTF, Qt::Key_Return);
        QCOMPARE(w->VerseTF->text(), QString());
        w->SearchDefCB->setChecked(true);
        QTest::keyClick(w->SearchTF, Qt::Key_Return);
        QCOMPARE(w->VerseTF->text(), QString("2"));
        VERIFY_PLATFORM(sp);
    }

    void folderSettingsComeBack() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = repeatedVerseFolder(root);
        const QString text = QDir(folder).filePath("text.txt");
        const QByteArray prefs = QString("%1\nSystem\n20\n10,20,30,0\n255,255,255,0\nabc\n0\n0\n"
                                         "TRUE\nFalse\n/t/n1.txt\t/t/n2.txt\n3\nfalse\nNoSuchFont\n"
                                         "30\n0,0,255,0\n255,0,0,0\n")
                                     .arg(text)
                                     .toUtf8();
        writeBytes(QDir(folder).filePath("ImagePreferences"), prefs);
        BrowserWindow* w = browserOnFolder(sp, folder);
        QCOMPARE(w->SizeCB(0)->currentText(), QString("20"));
        QCOMPARE(w->TextColorRect(0)->color(), QColor(10, 20, 30));
        QCOMPARE(w->PosTF(0)->text(), QString("abc"));
        QVERIFY(w->RegExCB->isChecked());
        QCOMPARE(w->pNoteFi, QStringList({"/t/n1.txt", "/t/n2.txt"}));
        QCOMPARE(w->ImageSizeBV->MenuValue(), 3);
        QCOMPARE(w->CV->Mode, 5);
        QVERIFY(!w->LineNumberCB->isChecked());
        QCOMPARE(w->FontCB(1)->currentText(), QString("System"));
        QCOMPARE(w->SizeCB(1)->currentText(), QString("30"));
        QCOMPARE(w->pTextArray.size(), 4);
        // A folder without settings shows its pages in the mode its menu
        // reads.
        const QString plain = pageFolder(root, "plain", {"p1.png"});
        sp.expectFolder(plain);
        w->SelFolBT->click();
        QCOMPARE(w->ImageSizeBV->MenuValue(), 0);
        QCOMPARE(w->CV->Mode, 0);
        w->SelFolPU->setCurrentIndex(w->SelFolPU->findText("f"));
        QCOMPARE(w->CV->Mode, 5);
        closeBrowser();
        QByteArray expected = prefs;
        expected.replace("TRUE", "True").replace("false", "False");
        QCOMPARE(bytesOf(QDir(folder).filePath("ImagePreferences")), expected);
        VERIFY_PLATFORM(sp);
    }

    // A text on a disk not mounted now and a font this machine lacks stay
    // the folder's, while the window works without them.
    void unreachableSettingsSurvive() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = repeatedVerseFolder(root);
        ImagePrefs p;
        p.textFile = "/media/absent/chansonnier.txt";
        p.boxFont = "Police Absente";
        p.numberFont = "Autre Police";
        p.numberSize = "31";
        const QString prefs = QDir(folder).filePath("ImagePreferences");
        QVERIFY(writeTextLines(prefs, ImagePrefsLines(p)));
        const QByteArray before = bytesOf(prefs);
        BrowserWindow* w = browserOnFolder(sp, folder);
        QVERIFY(w->pTextFi.isEmpty());
        QCOMPARE(w->FontCB(0)->currentText(), QString("System"));
        QVERIFY(!w->CV->Image.isNull());
        // Leaving the folder for another and coming back, then closing.
        const QString other = pageFolder(root, "other", {"p1.png"});
        sp.expectFolder(other);
        w->SelFolBT->click();
        QCOMPARE(bytesOf(prefs), before);
        w->SelFolPU->setCurrentIndex(w->SelFolPU->findText("f"));
        closeBrowser();
        QCOMPARE(bytesOf(prefs), before);
        // What the user chooses replaces what was kept.
        w = browserOnFolder(sp, folder);
        QTest::keyClick(w->FontCB(1), Qt::Key_Down);
        QTest::keyClick(w->FontCB(1), Qt::Key_Up);
        QCOMPARE(w->FontCB(1)->currentIndex(), 0);
        sp.expectOpenFile(QDir(folder).filePath("text.txt"), "text/plain");
        w->SelTextBT->click();
        QCOMPARE(sp.openFileFolders.last(), folder);
        closeBrowser();
        const QStringList lines = readTextLines(prefs).value_or(QStringList());
        QCOMPARE(lineAt(lines, 0), QDir(folder).filePath("text.txt"));
        QCOMPARE(lineAt(lines, 1), QString("Police Absente"));
        QCOMPARE(lineAt(lines, 13), QString("System"));
        QCOMPARE(lineAt(lines, 14), QString("31"));
        VERIFY_PLATFORM(sp);
    }

    void theExampleFolder() {
        ScriptedPlatform sp;
        QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath("chansonnier");
        QDir().mkpath(folder);
        for (const QString& name : QDir(FOLIVANT_EXAMPLES "/chansonnier").entryList(QDir::Files))
            QVERIFY(QFile::copy(QString(FOLIVANT_EXAMPLES "/chansonnier/") + name,
                                QDir(folder).filePath(name)));
        BrowserWindow* w = browserOnFolder(sp, folder);
        QCOMPARE(w->SelPagePU->count(), 3);
        QVERIFY(!w->CV->Image.isNull());
        sp.expectOpenFile(QDir(folder).filePath("chansonnier.txt"));
        w->SelTextBT->click();
        QCOMPARE(w->TextPU->count(), 8);
        // The capitals find the word in either case: "Été", then "L'ÉTÉ".
        w->SearchTF->setText("ÉTÉ");
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("5"));
        w->SearchOK->click();
        QCOMPARE(w->VerseTF->text(), QString("23"));
        QCOMPARE(w->SelPagePU->currentText(), QString("folio-03.png"));
        // The last verse has no position: the page stays.
        w->VerseTF->setText("24");
        w->VerseOK->click();
        QCOMPARE(w->SelPagePU->currentText(), QString("folio-03.png"));
        VERIFY_PLATFORM(sp);
    }
};

FOLIVANT_TEST_MAIN(BrowserWindowTest)
#include "tst_browser_window.moc"
