#include "EditionTestSupport.h"
#include "app/App.h"
#include "edition/AskTotalLinesDlg.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPainter>

namespace {
// Answers as ScriptedPlatform does, after showing the box's text to
// `watch`: what the windows show while the user reads it.
class WatchedPlatform : public ScriptedPlatform {
public:
    std::function<void(const QString&)> watch;
    Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon) override {
        if (watch) watch(text);
        return ScriptedPlatform::message(parent, text, buttons, icon);
    }
};
} // namespace

class EditionTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;
    QTemporaryDir mPages;
    QString prefFile() const { return QDir(mPrefs.path()).filePath("ToolWinPosition.txt"); }

    // A folder with the page a.jpg, opened in the tool window with a new
    // list of `total` verses.
    ToolWindow* openNewList(ScriptedPlatform& sp, const QTemporaryDir& folder,
                            const QString& total) {
        makePage(folder.filePath("a.jpg"));
        return toolOnFolder(sp, folder.path(), answerTotal(total));
    }

private slots:
    void init() {
        QVERIFY(mPrefs.isValid());
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        App::ImplicitInstance()->pFillListWinShown = false;
        QFile::remove(prefFile());
    }

    void cleanup() { closeEditionWindows(); }

    // Closing the windows between two steps of a test leaves its platform
    // answering the boxes of the next step.
    void closingKeepsTheTestsPlatform() {
        ScriptedPlatform sp;
        ToolWindow::ImplicitInstance()->Show();
        closeEditionWindows();
        QCOMPARE(&Platform::current(), static_cast<Platform*>(&sp));
        sp.expectMessage("after");
        Platform::current().message(nullptr, "after");
        VERIFY_PLATFORM(sp);
    }

    void newWindowShowsTheForm() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        QCOMPARE(tool->windowTitle(), QString("Mode Edition"));
        // The form has its design size below the menu bar: a control anchored
        // to its bottom sits where the form puts it.
        QCOMPARE(formBoxOf(*tool).size(), QSize(309, 770));
        QCOMPARE(tool->centralWidget()->size(), QSize(309, 770));
        QCOMPARE(tool->LineNUmSizePU->geometry(), QRect(232, 552, 65, 20));
        QCOMPARE(tool->RatioPU->count(), 20);
        QCOMPARE(tool->RatioPU->itemText(0), QString("5 %"));
        QCOMPARE(tool->RatioPU->itemText(19), QString("100 %"));
        QCOMPARE(tool->RatioPU->currentText(), QString("50 %"));
        QCOMPARE(tool->RatioPU->currentData().toDouble(), 0.5);
        QCOMPARE(tool->LineNUmSizePU->currentText(), QString("28"));
        QCOMPARE(tool->LineNUmSizePU->count(), 16);
        QCOMPARE(tool->ShiftGridPU->currentText(), QString("0"));
        QVERIFY(tool->StablePositionXCB->isChecked());
        QCOMPARE(tool->ColorRect[0]->color(), QColor(255, 255, 102));
        QCOMPARE(tool->ColorRect[1]->color(), QColor(255, 0, 0));
        QCOMPARE(tool->PosPU[0]->count(), 30);
        QCOMPARE(tool->PosPU[1]->currentIndex(), -1);
        QCOMPARE(tool->PosPU[0]->itemText(15), QString("+1"));
        for (QWidget* off : std::initializer_list<QWidget*>{
                 tool->LineNumBV, tool->EditListBT, tool->AutoFillBT, tool->LaunchBT,
                 tool->ShiftBV[0], tool->ShiftBV[1], tool->PosPU[0], tool->LineNumEF,
                 tool->ShowPositionBV, tool->NumCB})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        QVERIFY(tool->PB->isHidden());
        QCOMPARE(tool->ImagePU->toolTip(), QString("Utilisez plutôt \"cmd + →\" et  \"cmd + ←\"."));
        QCOMPARE(tool->LB->horizontalHeaderItem(2)->text(), QString("Pos. X=Pos. Y"));
        // Changing the ratio before any page window exists makes none.
        tool->RatioPU->setCurrentIndex(14);
        QVERIFY(!CanvasWin::OpenInstance());
        QVERIFY(!tool->pCanvasWinshow);
        QCOMPARE(CanvasWin::ImplicitInstance()->pRatio, 0.75);
        VERIFY_PLATFORM(sp);
    }

    void firstCloseWritesThePreferences() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        const QRect box = formBoxOf(*tool);
        QCOMPARE(box.topLeft(), tool->centralWidget()->mapToGlobal(QPoint(0, 0)));
        tool->Close();
        QVERIFY(!CanvasWin::OpenInstance());
        const QStringList lines = readTextLines(prefFile()).value();
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines.mid(0, 4),
                 (QStringList{QString::number(box.x()), QString::number(box.y()), "309", "770"}));
        QCOMPARE(lines.mid(4),
                 (QStringList{"0", "0", "0", "0", "9", "255", "255", "102", "255", "0", "0"}));
        QVERIFY(bytesOf(prefFile()).endsWith("0\n"));
        VERIFY_PLATFORM(sp);
    }

    void preferencesComeBack() {
        ScriptedPlatform sp;
        sp.screen = QRect(0, 0, 1600, 900);
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        setFormBox(*tool, QRect(30, 50, 350, 700));
        sp.expectColor(true, QColor(10, 20, 30));
        QTest::mouseClick(tool->ColorRect[1], Qt::LeftButton);
        QCOMPARE(tool->ColorRect[1]->color(), QColor(10, 20, 30));
        // A confirmed colour makes the page window.
        QVERIFY(CanvasWin::OpenInstance());
        QCOMPARE(CanvasWin::OpenInstance()->pDrawColor, QColor(10, 20, 30));
        sp.expectColor(false);
        QTest::mouseClick(tool->ColorRect[0], Qt::LeftButton);
        QCOMPARE(tool->ColorRect[0]->color(), QColor(255, 255, 102));
        tool->LineNUmSizePU->setCurrentIndex(2);
        const QRect canvasBox = formBoxOf(*CanvasWin::OpenInstance());
        tool->Close();
        QVERIFY(!CanvasWin::OpenInstance());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QStringList lines = readTextLines(prefFile()).value();
        QCOMPARE(
            lines.mid(4, 4),
            (QStringList{QString::number(canvasBox.x()), QString::number(canvasBox.y()),
                         QString::number(canvasBox.width()), QString::number(canvasBox.height())}));
        QCOMPARE(lines.mid(8), (QStringList{"2", "255", "255", "102", "10", "20", "30"}));

        tool = ToolWindow::ImplicitInstance();
        QCOMPARE(formBoxOf(*tool), QRect(30, 50, 350, 700));
        QCOMPARE(tool->centralWidget()->size(), QSize(350, 700));
        QCOMPARE(tool->LineNUmSizePU->currentText(), QString("14"));
        QCOMPARE(tool->ColorRect[1]->color(), QColor(10, 20, 30));
        QCOMPARE(tool->pCanvasWinSetting[2], canvasBox.width());
        VERIFY_PLATFORM(sp);
    }

    void shortOrOffScreenPreferences() {
        ScriptedPlatform sp;
        sp.screen = QRect(0, 0, 1600, 900);
        QVERIFY(writeTextLines(prefFile(), {"3000", "-200", "309"}));
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        // At the screen's top right corner, frame and all, and no smaller
        // than the window's least height.
        QCOMPARE(frameOf(tool).topRight(), QPoint(1599, 0));
        QCOMPARE(tool->size(), QSize(309, 500));
        QCOMPARE(tool->LineNUmSizePU->currentText(), QString("10"));
        QCOMPARE(tool->ColorRect[0]->color(), QColor(0, 0, 0));
        QCOMPARE(tool->ColorRect[1]->color(), QColor(0, 0, 0));
        VERIFY_PLATFORM(sp);
    }

    void pageWindowStandsBesideTheToolWindow() {
        ScriptedPlatform sp;
        sp.screen = QRect(0, 0, 1600, 900);
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        setFormBox(*tool, QRect(10, 40, 309, 770));
        tool->RatioPU->setCurrentIndex(3);
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        // Frame beside frame, down to the screen's bottom, each menu bar
        // above its form; the form six sevenths as wide as it is high.
        const QRect frame = frameOf(canvas);
        QCOMPARE(frame.topLeft(), QPoint(frameOf(tool).right() + 1, frameOf(tool).top()));
        QCOMPARE(frame.bottom(), 899);
        const QRect form = formBoxOf(*canvas);
        QCOMPARE(form.top(), 40);
        QCOMPARE(form.width(), form.height() * 6 / 7);
        QCOMPARE(canvas->pRatio, 0.2);
        QVERIFY(tool->pCanvasWinshow);
        QCOMPARE(canvas->ST[3]->text(),
                 QString("Avec Alt + clic, vous pouvez refaire le positionnement qui vient "
                         "d'être fait.\nAvec Ctrl + clic, vous pouvez changer la position "
                         "horrizontale."));
        QCOMPARE(tool->pCanvasWinSetting,
                 (std::array<int, 4>{form.x(), form.y(), form.width(), form.height()}));
        // From now on the ratio popup reaches the page window.
        tool->RatioPU->setCurrentIndex(9);
        QCOMPARE(canvas->pRatio, 0.5);
        VERIFY_PLATFORM(sp);
    }

    void pageWindowKeepsItsMinimumHeight() {
        ScriptedPlatform sp;
        sp.screen = QRect(0, 0, 1600, 900);
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->setGeometry(10, 880, 309, 500);
        QVERIFY(CanvasWin::ImplicitInstance()->height() >= 64);
        VERIFY_PLATFORM(sp);
    }

    void optimizedRatio_data() {
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("3000") << 3000 << "25 %";
        // 25 % would make it 800 high, taller than the canvas under the
        // menu bar of an 800-pixel window.
        QTest::newRow("3200") << 3200 << "20 %";
        QTest::newRow("600") << 600 << "100 %";
        QTest::newRow("20000") << 20000 << "50 %";
        QTest::newRow("no page") << 0 << "50 %";
    }
    void optimizedRatio() {
        QFETCH(int, pageHeight);
        QFETCH(QString, ratio);
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->RatioPU->setCurrentIndex(0);
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        canvas->setGeometry(400, 0, 686, 800);
        if (pageHeight > 0)
            QVERIFY(canvas->mSetPicture(QImage(10, pageHeight, QImage::Format_RGB32)));
        tool->mGetOptimizedRatio();
        QCOMPARE(tool->RatioPU->currentText(), ratio);
        QCOMPARE(canvas->pRatio, tool->RatioPU->currentData().toDouble());
        VERIFY_PLATFORM(sp);
    }

    void gridAndGuideAreDrawn_data() {
        QTest::addColumn<int>("shiftRow");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("0") << 0 << 0 << QList<int>{20, 40, 60};
        QTest::newRow("1/4") << 1 << -10 << QList<int>{15, 35, 55};
        QTest::newRow("3/4") << 3 << -30 << QList<int>{5, 25, 45};
    }
    void gridAndGuideAreDrawn() {
        QFETCH(int, shiftRow);
        QFETCH(int, shift);
        QFETCH(QList<int>, lines);
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        QImage page(400, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(canvas->mSetPicture(page));
        tool->ShiftGridPU->setCurrentIndex(shiftRow);
        canvas->pGridShift = shift;
        canvas->pDrawLine = {0, 150};
        const QImage shot = canvas->CV->grab().toImage();
        const QColor red(255, 0, 0);
        for (int x : lines) {
            QCOMPARE(pixel(shot, x, 100), red);
            QCOMPARE(pixel(shot, x + 1, 100), QColor(Qt::white));
        }
        QCOMPARE(pixel(shot, lines.first() - 1, 100), QColor(Qt::white));
        // The guide line at the pointer's height, across the page only.
        QCOMPARE(pixel(shot, 7, 150), red);
        QCOMPARE(pixel(shot, 199, 150), red);
        // Grid and guide stop at the page's right and lower edges.
        const QRect shown(0, 0, 200, 200);
        QVERIFY(shot.width() > 400 && shot.height() > 400);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!shown.contains(x, y) && pixel(shot, x, y) == red)
                    QFAIL(qPrintable(QString("grid colour at %1, %2").arg(x).arg(y)));
        // Moving the guide repaints where it was and where it goes.
        canvas->mDrawGuide(0, 250);
        const QImage moved = canvas->CV->grab().toImage();
        QCOMPARE(pixel(moved, 7, 250), red);
        QCOMPARE(pixel(moved, 7, 150), QColor(Qt::white));
        VERIFY_PLATFORM(sp);
    }

    void noPageNothingPainted() {
        ScriptedPlatform sp;
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        const QImage shot = canvas->CV->grab().toImage();
        const QColor background = pixel(shot, 5, 5);
        for (int x : {20, 40, 100})
            QCOMPARE(pixel(shot, x, 100), background);
        VERIFY_PLATFORM(sp);
    }

    void marksRepaintOnlyWhereTheyStand() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->RatioPU->setCurrentIndex(9); // 50 %
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        QVERIFY(QTest::qWaitForWindowExposed(canvas));
        QImage page(2000, 3000, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(canvas->mSetPicture(page));
        tool->LB->setEntries({{"0012", "", ""}});
        tool->LB->setSelectedRow(0);

        struct PaintSpy : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } spy;
        canvas->CV->installEventFilter(&spy);
        canvas->mDrawMarker(400, 300);
        // The square (page 360..400 by 280..320) shows at half size, and
        // nothing but the marker was painted again.
        const QRect square(180, 140, 20, 20);
        QVERIFY(spy.painted.boundingRect().contains(square));
        QVERIFY2(spy.painted.boundingRect().width() < 150 &&
                     spy.painted.boundingRect().height() < 60,
                 qPrintable(QString("%1 x %2")
                                .arg(spy.painted.boundingRect().width())
                                .arg(spy.painted.boundingRect().height())));
        QCOMPARE(pixel(canvas->CV->grab().toImage(), 195, 145), QColor(255, 255, 102));

        // Labels far below: the old marker and the new labels, no more.
        spy.painted = QRegion();
        canvas->mSuperDraw({1000}, {1400}, {"0013"}, 28);
        QVERIFY(spy.painted.contains(square.center()));
        QVERIFY(spy.painted.contains(QPoint(495, 700)));
        QVERIFY(!spy.painted.contains(QPoint(300, 400)));
        const QImage shown = canvas->CV->grab().toImage();
        QCOMPARE(pixel(shown, 195, 145), QColor(Qt::white));
        // The page itself was never copied for the marks.
        QCOMPARE(canvas->pImage.constBits(), canvas->pImage_Orig.constBits());
        canvas->CV->removeEventFilter(&spy);

        // A marker at the page's foot ends with the page, as one drawn into
        // it would.
        QImage small(400, 300, QImage::Format_RGB32);
        small.fill(Qt::white);
        QVERIFY(canvas->mSetPicture(small));
        canvas->mDrawMarker(400, 295);
        const QImage foot = canvas->CV->grab().toImage();
        QCOMPARE(pixel(foot, 190, 148), QColor(255, 255, 102));
        QVERIFY(pixel(foot, 190, 153) != QColor(255, 255, 102));
        VERIFY_PLATFORM(sp);
    }

    void labelsAndMarkerReplaceEachOther() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        QImage page(600, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(canvas->mSetPicture(page));
        const QColor yellow(255, 255, 102);

        canvas->mSuperDraw({400, 30}, {100, 300}, {"0042", "7"}, 28);
        const QImage labelled = canvas->workingPicture();
        QRect painted;
        for (int y = 60; y < 140; ++y)
            for (int x = 0; x < 600; ++x)
                if (pixel(labelled, x, y) != QColor(Qt::white)) painted |= QRect(x, y, 1, 1);
        QVERIFY(!painted.isEmpty());
        QVERIFY2(painted.right() <= 402, qPrintable(QString::number(painted.right())));
        QVERIFY(painted.left() > 250);
        QCOMPARE(pixel(labelled, painted.center().x(), painted.center().y()).isValid(), true);
        // The label wider than its X starts at the page's left edge.
        int firstInk = 600;
        for (int y = 250; y < 330; ++y)
            for (int x = 0; x < 600; ++x)
                if (pixel(labelled, x, y) != QColor(Qt::white)) firstInk = std::min(firstInk, x);
        QVERIFY2(firstInk < 5, qPrintable(QString::number(firstInk)));
        QCOMPARE(pixel(canvas->pImage_Orig, 300, 100), QColor(Qt::white));

        // Arrays of different lengths change nothing.
        canvas->mSuperDraw({1, 2, 3}, {1, 2, 3}, {"a", "b"}, 28);
        QCOMPARE(canvas->workingPicture(), labelled);

        tool->LB->setEntries({{"0012", "", ""}});
        tool->LB->setSelectedRow(0);
        canvas->mDrawMarker(230, 200);
        // Square: right edge on the snapped X (240), centred on Y.
        QCOMPARE(pixel(canvas->workingPicture(), 205, 185), yellow);
        QCOMPARE(pixel(canvas->workingPicture(), 239, 219), yellow);
        QCOMPARE(pixel(canvas->workingPicture(), 241, 200), QColor(Qt::white));
        bool complement = false;
        for (int y = 180; y < 220 && !complement; ++y)
            for (int x = 0; x < 240 && !complement; ++x)
                complement = pixel(canvas->workingPicture(), x, y) == QColor(0, 0, 153);
        QVERIFY(complement);
        // The labels are gone.
        QCOMPARE(pixel(canvas->workingPicture(), painted.center().x(), painted.center().y()),
                 pixel(canvas->pImage_Orig, painted.center().x(), painted.center().y()));
        canvas->mSuperDraw({}, {}, {}, 28);
        QCOMPARE(canvas->workingPicture(), canvas->pImage_Orig);
        VERIFY_PLATFORM(sp);
    }

    void newList_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("verses");
        QTest::newRow("1 digit") << "3" << QStringList{"1", "2", "3"};
        QTest::newRow("2 digits") << "10" << QStringList{"01", "02", "10"};
        QTest::newRow("4 digits") << "4002" << QStringList{"0001", "0002", "4002"};
        QTest::newRow("keys filtered") << "a-1é2" << QStringList{"01", "02", "12"};
    }
    void newList() {
        QFETCH(QString, typed);
        QFETCH(QStringList, verses);
        QTemporaryDir folder;
        makePages(folder, {"f001r.jpg", "f002v.png"});
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        sp.expectFolder(folder.path());
        sp.expectModal(answerTotal(typed));
        QTest::mouseClick(tool->SelectImgFolBt, Qt::LeftButton);
        VERIFY_PLATFORM(sp);

        const int total = tool->LB->rowCount();
        QCOMPARE(tool->LB->cell(0, 0), verses.at(0));
        QCOMPARE(tool->LB->cell(1, 0), verses.at(1));
        QCOMPARE(tool->LB->cell(total - 1, 0), verses.at(2));
        QCOMPARE(tool->LB->cell(0, 1), QString());
        QCOMPARE(tool->LB->selectedRow(), 0);
        QCOMPARE(tool->LineNumEF->text(), QString::number(total));
        QCOMPARE(tool->ImagePU->count(), 2);
        QCOMPARE(tool->ImagePU->currentText(), QString("f001r.jpg"));
        QCOMPARE(bytesOf(folder.filePath("ImageIndex")), QByteArray("1\nf001r.jpg\nf002v.png\n"));
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        QCOMPARE(canvas->windowTitle(), QString("f001r.jpg"));
        QCOMPARE(canvas->pImage_Orig.size(), QSize(200, 300));
        QCOMPARE(tool->RatioPU->currentText(), QString("100 %"));
        for (QWidget* on :
             std::initializer_list<QWidget*>{tool->LineNumBV, tool->EditListBT, tool->AutoFillBT,
                                             tool->ShowPositionBV, tool->LaunchBT})
            QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
        QVERIFY(!QFile::exists(folder.filePath("ImagePositiondata")));
    }

    void newListRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leave");
        QTest::newRow("cancel") << "12" << int(Leave::Cancel);
        QTest::newRow("close box") << "12" << int(Leave::CloseBox);
        QTest::newRow("escape") << "12" << int(Leave::Escape);
    }
    void newListRefused() {
        QFETCH(QString, typed);
        QFETCH(int, leave);
        QTemporaryDir folder;
        makePage(folder.filePath("a.jpg"));
        ScriptedPlatform sp;
        // An earlier total must not be taken for this folder's.
        ToolWindow::ImplicitInstance()->LineNumEF->setText("4002");
        ToolWindow* tool = toolOnFolder(sp, folder.path(), answerTotal(typed, Leave(leave)));
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LineNumEF->text(), QString("0"));
        QCOMPARE(tool->LB->rowCount(), 0);
        QCOMPARE(tool->ImagePU->count(), 0);
        QVERIFY(!tool->LineNumBV->isEnabled());
        QVERIFY(!tool->LaunchBT->isEnabled());
        QVERIFY(!CanvasWin::OpenInstance());
        QVERIFY(!AskTotalLinesDlg::OpenInstance());
    }

    void totalDialogOkFollowsTheField() {
        ScriptedPlatform sp;
        ToolWindow::ImplicitInstance();
        AskTotalLinesDlg* dialog = AskTotalLinesDlg::ImplicitInstance();
        QCOMPARE(dialog->windowTitle(), QString("名称未設定"));
        QVERIFY(!dialog->OKbt->isEnabled());
        QTest::keyClicks(dialog->TextField1, "7");
        QVERIFY(dialog->OKbt->isEnabled());
        QTest::keyClick(dialog->TextField1, Qt::Key_Delete);
        QTest::keyClick(dialog->TextField1, Qt::Key_Space);
        QCOMPARE(dialog->TextField1->text(), QString("7 "));
        QTest::keyClick(dialog->TextField1, Qt::Key_Backspace);
        QTest::keyClick(dialog->TextField1, Qt::Key_Backspace);
        QCOMPARE(dialog->TextField1->text(), QString());
        QVERIFY(!dialog->OKbt->isEnabled());
        delete dialog;
        QVERIFY(!AskTotalLinesDlg::OpenInstance());
        VERIFY_PLATFORM(sp);
    }

    void saveAndReopenTheFolder() {
        QTemporaryDir folder;
        makePages(folder, {"f001r.jpg", "f002v.jpg"});
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path(), answerTotal("3"));
        tool->mSave();
        const QString data = folder.filePath("ImagePositiondata");
        QCOMPARE(bytesOf(data), QByteArray("2\n1\t\t\n2\t\t\n3\t\t\n"));

        // Placed by hand: the next visit goes on after verse 2, on its page.
        tool->LB->setCell(0, 1, "f002v.jpg");
        tool->LB->setCell(0, 2, "150=100");
        tool->LB->setCell(1, 1, "F002V.JPG");
        tool->LB->setCell(1, 2, "150=200");
        tool->Close();
        QCOMPARE(bytesOf(data),
                 QByteArray("2\n1\tf002v.jpg\t150=100\n2\tF002V.JPG\t150=200\n3\t\t\n"));
        QVERIFY(QFile::exists(prefFile()));
        QVERIFY(!CanvasWin::OpenInstance());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        tool = toolOnFolder(sp, folder.path());
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->rowCount(), 3);
        QCOMPARE(tool->LB->cell(1, 2), QString("150=200"));
        QCOMPARE(tool->LB->selectedRow(), 2);
        QCOMPARE(tool->LineNumEF->text(), QString("3"));
        QCOMPARE(tool->ImagePU->currentText(), QString("f002v.jpg"));
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QCOMPARE(canvas->windowTitle(), QString("f002v.jpg"));
        // Both verses of the page are numbered.
        QVERIFY(canvas->workingPicture() != canvas->pImage_Orig);

        // Saving what was read gives the same bytes.
        const QByteArray before = bytesOf(data);
        tool->mSave();
        QCOMPARE(bytesOf(data), before);
        // An emptied list leaves the file alone.
        tool->LB->removeAllRows();
        tool->mSave();
        QCOMPARE(bytesOf(data), before);
    }

    void discardingTheListIsAsked() {
        QTemporaryDir folder;
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder, "2");
        const QString question("Le contenu courant de la liste sera perdu. Est-ce bien ?");

        sp.expectMessage(question, Platform::Answer::No);
        tool->SelectImgFolBt_Action();
        QCOMPARE(tool->LB->rowCount(), 2);

        // Yes, then the chooser cancelled: the list is gone and nothing can be
        // saved over that folder's file any more.
        sp.expectMessage(question, Platform::Answer::Yes);
        sp.expectFolder(QString());
        tool->SelectImgFolBt_Action();
        QCOMPARE(tool->LB->rowCount(), 0);
        QVERIFY(tool->pImageFolder.isEmpty());
        QVERIFY(tool->pDataFi.isEmpty());
        // The page of that folder is no longer drawn; its row stays listed.
        QVERIFY(CanvasWin::OpenInstance()->pImage.isNull());
        QCOMPARE(tool->ImagePU->currentIndex(), -1);
        QCOMPARE(tool->ImagePU->itemText(0), QString("a.jpg"));
        tool->LB->addRow({"1", "", ""});
        sp.expectSaveFile(QString(), "positiondata.txt");
        tool->mSave();
        QVERIFY(!QFile::exists(folder.filePath("ImagePositiondata")));
        // The page popup's page has no folder now: reported, no crash.
        tool->ImagePU->addItem("b.jpg");
        sp.expectMessage("ImagePU something wrong.");
        tool->ImagePU->setCurrentIndex(1);
        VERIFY_PLATFORM(sp);
    }

    void failedSaveOffersAnotherFileOnClose() {
        QTemporaryDir folder;
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder, "2");
        // A verse recorded, which the list alone holds.
        tool->RatioPU->setCurrentIndex(19);
        QTest::mouseClick(CanvasWin::OpenInstance()->CV, Qt::LeftButton, {}, QPoint(40, 50));
        // Something in the way of the file: it cannot be written.
        QVERIFY(QDir(folder.path()).mkdir("ImagePositiondata"));
        const QString failed = QString("The file \"%1\" could not be written.").arg(tool->pDataFi);
        sp.expectMessage(failed);
        tool->mSave();
        VERIFY_PLATFORM(sp);

        QTemporaryDir elsewhere;
        const QString rescue = elsewhere.filePath("rescue.txt");
        sp.expectMessage(failed);
        sp.expectSaveFile(rescue, QDir(folder.path()).dirName() + ".txt");
        tool->Close();
        VERIFY_PLATFORM(sp);
        QCOMPARE(bytesOf(rescue), QByteArray("1\n1\ta.jpg\t40=50\n2\t\t\n"));
        QVERIFY(QFile::exists(prefFile()));
    }

    void closingOffersTheSaveDialogOnce() {
        // No folder chosen: saving asks where; a place that cannot take the
        // file is reported, and closing does not offer the dialog again but
        // asks before the list goes.
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->LB->addRow({"1", "", ""});
        QTemporaryDir elsewhere;
        const QString blocked = elsewhere.filePath("missing/rescue.txt");
        sp.expectSaveFile(blocked, "positiondata.txt");
        sp.expectMessage(QString("The file \"%1\" could not be written.").arg(blocked));
        sp.expectMessage("La liste n'a pas été sauvegardée: les positions enregistrées depuis la "
                         "dernière sauvegarde seront perdues.\nFermer sans sauvegarder ?",
                         Platform::Answer::Yes);
        QVERIFY(tool->Close());
        VERIFY_PLATFORM(sp);
    }

    void dataFileFoundIgnoringCase() {
        QTemporaryDir folder;
        makePage(folder.filePath("a.jpg"));
        writeBytes(folder.filePath("imagepositiondata"), "1\n1\ta.jpg\t40=50\n2\t\t\n");
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->rowCount(), 2);
        QCOMPARE(tool->LB->cell(0, 2), QString("40=50"));
        tool->LB->setCell(1, 2, "80=90");
        tool->LB->setCell(1, 1, "a.jpg");
        tool->mSave();
        QCOMPARE(bytesOf(folder.filePath("imagepositiondata")),
                 QByteArray("1\n1\ta.jpg\t40=50\n2\ta.jpg\t80=90\n"));
        QVERIFY(!QFile::exists(folder.filePath("ImagePositiondata")));
    }

    void positionWithoutYIsNotDrawn() {
        QTemporaryDir folder;
        makePage(folder.filePath("a.jpg"));
        writeBytes(folder.filePath("ImagePositiondata"), "0\n1\ta.jpg\t440\n");
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        sp.expectMessage("This page image has no position data.");
        tool->LineNumBV->click();
        VERIFY_PLATFORM(sp);
    }

    void listColumnsKeepTheirShare() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->resize(600, 770);
        QCoreApplication::processEvents();
        const int width = tool->LB->viewport()->width();
        QVERIFY(width > 500);
        QCOMPARE(tool->LB->columnWidth(0), width * 30 / 100);
        QCOMPARE(tool->LB->columnWidth(1), width * 30 / 100);
        VERIFY_PLATFORM(sp);
    }

    void folderWithoutPictures() {
        QTemporaryDir folder;
        writeBytes(folder.filePath("notes.txt"), "x");
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        sp.expectFolder(folder.path());
        sp.expectModal(answerTotal("2"));
        sp.expectMessage("This folder contains any pciture Folivant can open.");
        tool->SelectImgFolBt_Action();
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->rowCount(), 2);
        QCOMPARE(tool->ImagePU->count(), 0);
        QVERIFY(!tool->LaunchBT->isEnabled());
    }

    // Once another folder is chosen, the page of the folder before is no
    // longer drawn, named or clickable, whatever becomes of the choice: the
    // chooser cancelled, the total of a new list cancelled, a folder without
    // pictures, or the new folder's first page, of the same name as the page
    // shown, unreadable. The page list keeps the rows it has, none chosen,
    // and a row chosen then is looked for in the new folder.
    void anotherFolderDropsThePageBefore_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("secondPageOpens");
        const QString wrong("ImagePU something wrong.");
        QTest::newRow("chooser cancelled") << "cancelled" << QStringList{} << false;
        QTest::newRow("total cancelled") << "no total" << QStringList{} << true;
        QTest::newRow("no pictures")
            << "no pictures" << QStringList{"This folder contains any pciture Folivant can open."}
            << false;
        QTest::newRow("first page unreadable")
            << "first unreadable"
            << QStringList{"SmartCanvas: SetPicture: NilObjectException", wrong} << true;
    }
    void anotherFolderDropsThePageBefore() {
        QFETCH(QString, road);
        QFETCH(QStringList, messages);
        QFETCH(bool, secondPageOpens);
        QTemporaryDir first;
        QTemporaryDir second;
        makePages(first, {"p01.png", "p02.png"});
        // Scan folders reuse names: these pages are others.
        if (road != "no pictures") makePages(second, {"p01.png", "p02.png"}, 300, 200);
        if (road == "first unreadable") {
            writeBytes(second.filePath("p01.png"), "\x89PNG\r\n\x1a\nnot really");
            writeBytes(second.filePath("ImagePositiondata"), "0\n1\t\t\n2\t\t\n");
        }
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, first.path(), answerTotal("2"));
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QCOMPARE(canvas->windowTitle(), QString("p01.png"));
        VERIFY_PLATFORM(sp);

        sp.expectMessage("Le contenu courant de la liste sera perdu. Est-ce bien ?",
                         Platform::Answer::Yes);
        sp.expectFolder(road == "cancelled" ? QString() : second.path());
        if (road == "no total") sp.expectModal(answerTotal("3", Leave::Escape));
        if (road == "no pictures") sp.expectModal(answerTotal("2"));
        for (const QString& message : messages)
            sp.expectMessage(message);
        tool->SelectImgFolBt->click();
        VERIFY_PLATFORM(sp);
        QVERIFY(canvas->pImage.isNull());
        QCOMPARE(canvas->windowTitle(), QString());
        QCOMPARE(tool->ImagePU->currentIndex(), -1);
        QCOMPARE(tool->ImagePU->count(), 2);

        // Verses added to the list, then a Shift+click on the page window.
        if (tool->LB->rowCount() == 0) tool->LB->setEntries(rowsOf({"1||", "2||", "3||"}));
        tool->LB->setSelectedRow(0);
        const auto shiftClick = [&] {
            sp.mods = Qt::ShiftModifier;
            QTest::mouseClick(canvas->CV, Qt::LeftButton, Qt::ShiftModifier, QPoint(70, 99));
            sp.mods = Qt::NoModifier;
        };
        sp.expectMessage(kNoPageShownText);
        shiftClick();
        QCOMPARE(tool->LB->cell(0, 1), QString());
        QCOMPARE(tool->LB->cell(0, 2), QString());
        VERIFY_PLATFORM(sp);

        if (!secondPageOpens) return;
        tool->ImagePU->setCurrentIndex(1);
        QCOMPARE(canvas->pImage.size(), QSize(300, 200));
        QCOMPARE(canvas->windowTitle(), QString("p02.png"));
        shiftClick();
        QCOMPARE(tool->LB->cell(0, 1), QString("p02.png"));
        VERIFY_PLATFORM(sp);
    }

    void shortDataFileAndBadPages() {
        QTemporaryDir folder;
        makePage(folder.filePath("a.jpg"));
        writeBytes(folder.filePath("bad.png"), "\x89PNG\r\n\x1a\nnot really");
        writeBytes(folder.filePath("ImageIndex"), "1\na.jpg\nbad.png\ngone.jpg\n");
        // Announces 4 rows, holds 2, the second short.
        writeBytes(folder.filePath("ImagePositiondata"), "3\n1\tbad.png\t40=50\n2\tzz.jpg\n");
        ScriptedPlatform sp;
        // Every row read has a page, so row 0 stays selected.
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->rowCount(), 2);
        QCOMPARE(tool->LB->selectedRow(), 0);
        // The index's names are read whatever its header announces.
        QCOMPARE(tool->ImagePU->count(), 3);
        QCOMPARE(tool->ImagePU->itemText(2), QString("gone.jpg"));

        sp.expectMessage("SmartCanvas: SetPicture: NilObjectException");
        sp.expectMessage("ImagePU something wrong.");
        tool->ImagePU->setCurrentIndex(1);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QCOMPARE(canvas->windowTitle(), QString("a.jpg"));
        QVERIFY(!canvas->pImage.isNull());
        // A missing page: reported; the page before stays.
        sp.expectMessage("ImagePU something wrong.");
        tool->ImagePU->setCurrentIndex(2);
        sp.expectMessage("This page image has no position data.");
        tool->LineNumBV->click();
        VERIFY_PLATFORM(sp);
        // The selected verse's page cannot be had: its marker is not drawn
        // on the page before, which stays clean.
        sp.expectMessage("SmartCanvas: SetPicture: NilObjectException");
        sp.expectMessage("ImagePU something wrong.");
        tool->ShowPositionBV->click();
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->ImagePU->currentText(), QString("a.jpg"));
        QCOMPARE(canvas->workingPicture(), canvas->pImage);
    }

    // A page that cannot be had (damaged, missing, or wanting more memory
    // than there is, which lets go of the page shown first) is said, and the
    // page before is shown again under its own name: the page list goes back
    // to its row and a click records on it. Where the page before cannot be
    // had either (deleted meanwhile, or wanting more memory than is left),
    // that is said too, no page is shown, named or listed as chosen, and a
    // click records nothing and says why.
    void aPageThatCannotBeHadLeavesThePageBefore_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("deleteBefore");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<qint64>("addressRoom");
        QTest::addColumn<bool>("pageBeforeGone");
        const QString wrong("ImagePU something wrong.");
        const auto noMemory = [](const QString& page) {
            return QString("There is not enough memory to open the page \"%1\".").arg(page);
        };
        const auto gone = [](const QString& page) {
            return QString("The page shown before, \"%1\", cannot be shown again: no page is "
                           "shown.")
                .arg(page);
        };
        QTest::newRow("damaged") << "bad.png"
                                 << "a.jpg" << false
                                 << QStringList{"SmartCanvas: SetPicture: NilObjectException",
                                                wrong}
                                 << qint64(0) << false;
        QTest::newRow("missing") << "gone.jpg"
                                 << "a.jpg" << false << QStringList{wrong} << qint64(0) << false;
        // 8000 x 8000 pixels: 244 MiB decoded.
        QTest::newRow("no memory") << "b.png"
                                   << "a.jpg" << false << QStringList{noMemory("b.png"), wrong}
                                   << (qint64(100) << 20) << false;
        QTest::newRow("no memory, the page before deleted")
            << "b.png"
            << "a.jpg" << true << QStringList{noMemory("b.png"), gone("a.jpg"), wrong}
            << (qint64(100) << 20) << true;
        // A 16-bit page of 5000 x 5000 pixels takes 95 MiB shown, and its
        // 16-bit picture of 191 MiB beside it while it opens.
        QTest::newRow("no memory, nor for the page before")
            << "b.png"
            << "a.png" << false
            << QStringList{noMemory("b.png"), gone("a.png") + "\n" + noMemory("a.png"), wrong}
            << (qint64(60) << 20) << true;
    }
    void aPageThatCannotBeHadLeavesThePageBefore() {
        QFETCH(QString, page);
        QFETCH(QString, before);
        QFETCH(bool, deleteBefore);
        QFETCH(QStringList, messages);
        QFETCH(qint64, addressRoom);
        QFETCH(bool, pageBeforeGone);
        QTemporaryDir folder;
        if (before.endsWith(".png")) {
            QImage deep(5000, 5000, QImage::Format_RGBX64);
            deep.fill(Qt::white);
            QVERIFY(deep.save(folder.filePath(before)));
        } else {
            makePage(folder.filePath(before));
        }
        if (addressRoom > 0) makePage(folder.filePath("b.png"), 8000, 8000);
        writeBytes(folder.filePath("bad.png"), "\x89PNG\r\n\x1a\nnot really");
        writeBytes(folder.filePath("ImageIndex"),
                   QString("1\n%1\nb.png\nbad.png\ngone.jpg\n").arg(before).toUtf8());
        writeBytes(folder.filePath("ImagePositiondata"),
                   QString("0\n1\t%1\t40=50\n2\t\t\n").arg(before).toUtf8());
        WatchedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        tool->RatioPU->setCurrentIndex(19);
        QCOMPARE(tool->LB->selectedRow(), 1);
        QCOMPARE(tool->ImagePU->currentText(), before);
        // Each box is read with the page list, the title and the page drawn
        // already agreeing.
        bool disagreed = false;
        sp.watch = [&](const QString&) {
            if (canvas->windowTitle() != tool->ImagePU->currentText() ||
                canvas->pImage.isNull() != (tool->ImagePU->currentIndex() < 0))
                disagreed = true;
        };
        VERIFY_PLATFORM(sp);
        // The page shown is drawn now, not while the next page takes the
        // memory.
        QCoreApplication::processEvents();
        if (deleteBefore) QVERIFY(QFile::remove(folder.filePath(before)));
        const auto turnAndClick = [&] {
            for (const QString& message : messages)
                sp.expectMessage(message);
            tool->ImagePU->setCurrentIndex(tool->ImagePU->findText(page));
            if (!sp.problems().isEmpty()) return 1;
            const QString shown = pageBeforeGone ? QString() : before;
            if (canvas->windowTitle() != shown) return 2;
            if (tool->ImagePU->currentText() != shown ||
                tool->ImagePU->currentIndex() != (pageBeforeGone ? -1 : 0))
                return 3;
            if (pageBeforeGone ? !canvas->pImage.isNull()
                               : canvas->pImage_Orig.size() != QSize(200, 300))
                return 4;
            if (pageBeforeGone) sp.expectMessage(kNoPageShownText);
            QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(80, 90));
            const QStringList recorded{tool->LB->cell(1, 1), tool->LB->cell(1, 2)};
            if (recorded != (pageBeforeGone ? QStringList{"", ""} : QStringList{before, "80=90"}))
                return 5;
            if (disagreed) return 7;
            return sp.problems().isEmpty() ? 0 : 6;
        };
        QCOMPARE(addressRoom > 0 ? inChildWithAddressRoom(addressRoom, turnAndClick)
                                 : turnAndClick(),
                 0);
    }

    // A page that fits in memory alone but not beside the page shown: the
    // page window lets go of the page shown, and the page opens.
    void aPageThatFitsAloneOpensInPlaceOfThePageShown() {
        QTemporaryDir folder;
        // 8000 x 8000 pixels each: 244 MiB decoded.
        makePages(folder, {"a.png", "b.png"}, 8000, 8000);
        writeBytes(folder.filePath("ImageIndex"), "1\na.png\nb.png\n");
        writeBytes(folder.filePath("ImagePositiondata"), "0\n1\ta.png\t40=50\n");
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        QCOMPARE(canvas->pImage.size(), QSize(8000, 8000));
        VERIFY_PLATFORM(sp);
        // Room for the next page's decoding only once the page shown is gone.
        const int child = inChildWithAddressRoom(qint64(150) << 20, [&] {
            tool->ImagePU->setCurrentIndex(1);
            return canvas->pImage.size() == QSize(8000, 8000) && sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
    }

    // A page that opened but whose scaled view cannot have its memory (the
    // ratio raised under an address-space limit) is still shown, scaled as
    // it is painted, never blank.
    void pageShownWithoutRoomForItsView() {
        QTemporaryDir folder;
        {
            QImage page(6000, 8000, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.fillRect(QRect(0, 0, 6000, 400), Qt::black);
            painter.end();
            QVERIFY(page.save(folder.filePath("a.png")));
        }
        writeBytes(folder.filePath("ImageIndex"), "0\na.png\n");
        writeBytes(folder.filePath("ImagePositiondata"), "0\n1\ta.png\t40=50\n");
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        QCOMPARE(canvas->pImage.size(), QSize(6000, 8000));
        VERIFY_PLATFORM(sp);
        QCoreApplication::processEvents();
        // At 95 % the view would take 165 MiB.
        const int child = inChildWithAddressRoom(qint64(60) << 20, [&] {
            tool->RatioPU->setCurrentIndex(tool->RatioPU->count() - 2);
            const QImage shown = canvas->CV->grab(QRect(0, 0, 200, 100)).toImage();
            if (canvas->pRatio != 0.95 || shown.isNull()) return 2;
            // The black band at the page's top is what the canvas shows there.
            return qGray(shown.pixel(100, 50)) < 64 && sp.problems().isEmpty() ? 0 : 1;
        });
        QCOMPARE(child, 0);
    }

    void rememberedPageNotAmongThePages() {
        // The last positioned verse names a page the folder no longer lists:
        // the first page stays shown, its (missing) numbers are reported.
        QTemporaryDir folder;
        makePage(folder.filePath("a.jpg"));
        writeBytes(folder.filePath("ImagePositiondata"), "1\n1\tzz.jpg\t40=50\n2\t\t\n");
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        sp.expectFolder(folder.path());
        sp.expectMessage("This page image has no position data.");
        tool->SelectImgFolBt_Action();
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->selectedRow(), 1);
        QCOMPARE(tool->ImagePU->currentText(), QString("a.jpg"));
    }

    void numbersWithoutAPage() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->LB->setEntries({{"1", "a.jpg", "40=50"}});
        sp.expectMessage("This page image has no position data.");
        tool->mDrawLineNum();
        VERIFY_PLATFORM(sp);
    }

    void returnPressesA() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        sp.expectFolder(QString());
        tool->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool));
        QTest::keyClick(tool->LB, Qt::Key_Return);
        VERIFY_PLATFORM(sp);
    }

    void headingClickKeepsTheOrder() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->LB->setEntries({{"2", "b", ""}, {"1", "a", ""}});
        QHeaderView* header = tool->LB->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(tool->LB->cell(0, 0), QString("2"));
        VERIFY_PLATFORM(sp);
    }

    void launchOpensThePage() {
        QTemporaryDir folder;
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder, "1");
        tool->LaunchBT->click();
        QCOMPARE(sp.opened, QStringList{folder.filePath("a.jpg")});
        QTest::mouseClick(tool->Oval1, Qt::LeftButton);
        QCOMPARE(sp.opened.size(), 1);
        sp.mods = Qt::ControlModifier | Qt::AltModifier;
        QTest::mouseClick(tool->Oval1, Qt::LeftButton);
        QCOMPARE(sp.opened.size(), 2);
        // A desktop with no opener: the page is named as not opened.
        sp.openAnswer = false;
        sp.expectMessage(
            QStringLiteral("The page \"%1\" could not be opened.").arg(folder.filePath("a.jpg")));
        tool->LaunchBT->click();
        QCOMPARE(sp.opened.size(), 3);
        VERIFY_PLATFORM(sp);
    }
};

FOLIVANT_TEST_MAIN(EditionTest)
#include "tst_edition.moc"
