// The menu's shortcuts and its editing items, whatever control has the
// keyboard focus.
#include "TextViewsTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "platform/BevelButton.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class ShortcutsTest : public QObject {
    Q_OBJECT

    TestPrefs mPrefs;

    // A browser on a folder of three pages, with the keyboard in it.
    BrowserWindow* browserOnThreePages(ScriptedPlatform& sp, const QTemporaryDir& folder) {
        makePages(folder, {"p1.png", "p2.png", "p3.png"});
        BrowserWindow* w = browserOnFolder(sp, folder.path());
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) return nullptr;
        return w;
    }

private slots:
    void initTestCase() { mStrMod::OpenThisModule(); }

    // Each test starts without remembered folders or window boxes.
    void init() { mPrefs.renew(); }

    void cleanup() {
        closeBrowser();
        closeEditionWindows();
        mPrefs.remove();
    }

    void browserPagesFromEveryField_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("verse field") << "VerseTF";
        QTest::newRow("search field") << "SearchTF";
        QTest::newRow("text box field") << "PosTF";
        QTest::newRow("page popup") << "SelPagePU";
    }
    void browserPagesFromEveryField() {
        QFETCH(QString, field);
        ScriptedPlatform sp;
        QTemporaryDir folder;
        BrowserWindow* w = browserOnThreePages(sp, folder);
        QVERIFY(w);
        QWidget* focused = field == u"VerseTF"    ? static_cast<QWidget*>(w->VerseTF)
                           : field == u"SearchTF" ? static_cast<QWidget*>(w->SearchTF)
                           : field == u"PosTF"    ? static_cast<QWidget*>(w->PosTF(0))
                                                  : static_cast<QWidget*>(w->SelPagePU);
        if (auto* line = qobject_cast<QLineEdit*>(focused)) line->setText("12");
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(w->SelPagePU->currentIndex(), 0);
        QTest::keyClick(focused, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w->SelPagePU->currentIndex(), 1);
        QTest::keyClick(focused, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w->SelPagePU->currentIndex(), 2);
        QTest::keyClick(focused, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w->SelPagePU->currentIndex(), 1);
        // The field's own editing keys stay the field's.
        if (auto* line = qobject_cast<QLineEdit*>(focused)) {
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(line->selectedText(), QString("12"));
        }
        VERIFY_PLATFORM(sp);
    }

    // After a jump by Return the keyboard is still in the verse field.
    void pagesAfterAVerseJump() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        writeBytes(folder.filePath("ImagePositiondata"),
                   "2\n1\tp1.png\t10=10\n2\tp2.png\t10=10\n3\tp3.png\t10=10\n");
        BrowserWindow* w = browserOnThreePages(sp, folder);
        QVERIFY(w);
        w->VerseTF->setFocus();
        QTest::keyClicks(w->VerseTF, "2");
        QTest::keyClick(w->VerseTF, Qt::Key_Return);
        QCOMPARE(w->SelPagePU->currentIndex(), 1);
        QTest::keyClick(w->VerseTF, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w->SelPagePU->currentIndex(), 2);
        VERIFY_PLATFORM(sp);
    }

    void editionPagesFromAField() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        makePages(folder, {"a.jpg", "b.jpg"});
        ToolWindow* tool = toolOnFolder(sp, folder.path(), answerTotal("3"));
        tool->show();
        tool->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool));
        const int before = tool->ImagePU->currentIndex();
        tool->LineNumEF->setFocus();
        QTest::keyClick(tool->LineNumEF, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(tool->ImagePU->currentIndex(), before + 1);
        VERIFY_PLATFORM(sp);
    }

    // Chosen from the menu, the editing items work on the focused field.
    void editItemsActOnTheField() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        BrowserWindow* w = browserOnThreePages(sp, folder);
        QVERIFY(w);
        QLineEdit* field = w->SearchTF;
        field->setFocus();
        QTest::keyClicks(field, "rose des vents");
        chooseMenuItem(w, "EditSelectAll");
        QCOMPARE(field->selectedText(), QString("rose des vents"));
        chooseMenuItem(w, "EditCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("rose des vents"));
        field->setSelection(0, 5);
        chooseMenuItem(w, "EditCut");
        QCOMPARE(field->text(), QString("des vents"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("rose "));
        field->setCursorPosition(field->text().size());
        chooseMenuItem(w, "EditPaste");
        QCOMPARE(field->text(), QString("des ventsrose "));
        field->setSelection(0, 4);
        chooseMenuItem(w, "EditClear");
        QCOMPARE(field->text(), QString("ventsrose "));
        chooseMenuItem(w, "EditUndo");
        QCOMPARE(field->text(), QString("des ventsrose "));
        VERIFY_PLATFORM(sp);
    }

    void editItemsActOnAList() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        BrowserWindow* w = browserOnThreePages(sp, folder);
        QVERIFY(w);
        QListWidget list(w);
        list.addItems({"un", "deux"});
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.show();
        list.setFocus();
        chooseMenuItem(w, "EditSelectAll");
        QCOMPARE(list.selectedItems().size(), 2);
        chooseMenuItem(w, "EditCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("un\ndeux"));
        VERIFY_PLATFORM(sp);
    }
};

FOLIVANT_TEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
