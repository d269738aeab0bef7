/*
 * Drives the list editor through simulated clicks and keys and compares its rows with expected
 * texts. A case fills the tool window's list, or opens a folder that does, and opens the editor,
 * which works on its own copy of the rows. Shifting, clearing, deleting and adding change that
 * copy; the execute button writes it back, while leaving any other way drops it. A
 * ScriptedPlatform stands for the message boxes and choosers, so a message has to be announced
 * before the click that raises it, and is checked at the end of the case. The data-driven cases
 * name buttons and notches by index.
 */
#include "EditionTestSupport.h"
#include "app/App.h"
#include "editiondialogs/EditListWin.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QHeaderView>

namespace {
// Joins verse, page and position with a bar, so that whole lists compare in one step and a
// mismatch prints readably. A row without a position reads "0003||".
QStringList textsOf(const QList<PositionEntry>& rows) {
    QStringList texts;
    for (const PositionEntry& row : rows)
        texts << row.verse + u'|' + row.page + u'|' + row.position;
    return texts;
}

// Verses from..to, zero-padded to width, not positioned.
QStringList verses(int from, int to, int width) {
    QStringList texts;
    // Both ends are included. Padding never shortens a number, so width 3 gives 001 up to 100
    // without cutting the last one.
    for (int k = from; k <= to; ++k)
        texts << QString::number(k).rightJustified(width, u'0') + QStringLiteral("||");
    return texts;
}

// The expected results below are worked out from these numbers. The third row has neither page nor
// position, which lets a case show what an operation does to an empty row.
const QStringList kFiveRows{"0001|p1.jpg|120=532", "0002|p1.jpg|0=560", "0003||",
                            "0004|p2.jpg|200=100", "0005|p2.jpg|200=140"};
const QString kSelectFirst =
    QStringLiteral("Il faut d'abord sélectionner quelques articles dans la liste !");

// Selects rows of a list as the editor does: a click, then Ctrl-clicks.
void clickRows(QTableWidget* list, const QList<int>& rows) {
    // The plain first click replaces whatever was selected before; the Ctrl-clicks add to it. A
    // row given twice would be toggled off again, and an empty list clicks nothing and leaves the
    // selection alone.
    bool first = true;
    for (int row : rows) {
        // The click point is in viewport coordinates, so the row must be scrolled into view first
        // or the click would miss it.
        list->scrollToItem(list->item(row, 0));
        const QPoint at = list->visualItemRect(list->item(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier, at);
        first = false;
    }
}
} // namespace

// Qt Test runs init and cleanup around each case and each data row, so a case starts with no
// editor open. The preference folder is shared by them all and goes away with the test object.
class EditListTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;

    // The tool window holding these rows, with row `selected` selected.
    ToolWindow* toolWithRows(const QStringList& rows, int selected = -1) {
        // The rows go in before the selection, since the index refers to them. The default of -1
        // leaves nothing selected.
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->LB->setEntries(rowsOf(rows));
        tool->LB->setSelectedRow(selected);
        return tool;
    }

    // The list editor, opened from the tool window's menu.
    EditListWin* openEditor(ToolWindow* tool) {
        // The editor is looked up after the menu has run, so the result is null when the menu
        // opened nothing.
        chooseMenuItem(tool, QStringLiteral("EtcEidtList"));
        return EditListWin::OpenInstance();
    }

private slots:
    // Points the preferences at a temporary folder, which keeps the user's own out of the tests,
    // and sets the flag again so that no earlier case can influence the next.
    void init() {
        QVERIFY(mPrefs.isValid());
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        App::ImplicitInstance()->pFillListWinShown = false;
    }

    // Also runs after a failed case. The editor is modal to the application, so it is closed
    // before the windows behind it; the last check reports an editor that survived.
    void cleanup() {
        if (EditListWin* editor = EditListWin::OpenInstance()) editor->Close();
        closeEditionWindows();
        QVERIFY(!EditListWin::OpenInstance());
    }

    void windowAndCopy() {
        ScriptedPlatform sp;
        ToolWindow* tool = toolWithRows(kFiveRows, 1);
        EditListWin* editor = openEditor(tool);
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowTitle(), QString("Edit List"));
        QCOMPARE(editor->size(), QSize(650, 700));
        QCOMPARE(editor->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), editor);
        QCOMPARE(textsOf(editor->LB->entries()), kFiveRows);
        // The tool window has row 1 selected here, yet the copy starts without a selection: rows
        // are copied, the selection is not.
        QCOMPARE(editor->LB->selectedCount(), 0);
        QCOMPARE(editor->NotchPU->currentIndex(), -1);
        QCOMPARE(editor->NotchPU->count(), 8);
        QCOMPARE(editor->NotchPU->itemText(0), QString("-4/4"));
        // The item data is the amount a shift adds, ten for each quarter. Rows 0 to 3 are negative
        // and 4 to 7 positive, with no zero between them, so row 3 means -10 and row 5 means +20.
        QCOMPARE(editor->NotchPU->itemData(0).toInt(), -40);
        QCOMPARE(editor->NotchPU->itemData(4).toInt(), 10);
        QCOMPARE(editor->NotchPU->itemData(7).toInt(), 40);
        QCOMPARE(editor->LB->horizontalHeaderItem(2)->text(), QString("Position"));
        QCOMPARE(editor->ST[14]->text(),
                 QString("Attentions, les articles sélectionnés eux-même étant supprimés, \n"
                         "1) la liste sera donc abrégée\n2) le numéro de vers des articles "
                         "n'existera plus."));
        QVERIFY(editor->ExecuteBT->font().bold());
        // These are the shift, clear, delete and add buttons. Without focus they stay out of the
        // Tab round, which tabGoesRoundTheControls relies on.
        for (int i : {1, 4, 5, 6})
            QCOMPARE(editor->OK[size_t(i)]->focusPolicy(), Qt::NoFocus);
        // The heading "D" lies beyond the right edge until the window widens.
        QVERIFY(editor->ST[11]->geometry().left() >= editor->width());
        QVERIFY(editor->ST[11]->isVisibleTo(editor));
        // The copy grows with the window's height, and only it.
        editor->resize(650, 800);
        QCOMPARE(editor->LB->height(), 734);
        QCOMPARE(editor->ExecuteBT->y(), 660);

        // A heading click keeps the order; the tool window's list is the
        // copy's source, not the copy itself.
        QTest::mouseClick(editor->LB->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(10, 5));
        QCOMPARE(textsOf(editor->LB->entries()), kFiveRows);
        QVERIFY(editor->LB != tool->LB);
        VERIFY_PLATFORM(sp);
    }

    // The operation is the index of the button: 1 shifts, 4 clears, 5 deletes, 6 adds. A notch row
    // of -1 means none chosen, and an empty message means that no box may appear.
    void operations_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("notchRow");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("message");

        const QList<int> none;
        // Row 5 adds 20 to the number before the equals sign: 120 becomes 140 and the number after
        // it stays. An empty position counts as 0=0, so it turns into 20=0 while its page remains
        // empty.
        QTest::newRow("notch +2/4")
            << kFiveRows << QList<int>{0, 1, 2} << 1 << 5 << QString()
            << QStringList{"0001|p1.jpg|140=532", "0002|p1.jpg|20=560", "0003||20=0",
                           "0004|p2.jpg|200=100", "0005|p2.jpg|200=140"}
            << QString();
        // 0 - 10 gives -10; the result is not held at zero.
        QTest::newRow("notch -1/4 goes negative")
            << kFiveRows << QList<int>{1} << 1 << 3 << QString()
            << QStringList{"0001|p1.jpg|120=532", "0002|p1.jpg|-10=560", "0003||",
                           "0004|p2.jpg|200=100", "0005|p2.jpg|200=140"}
            << QString();
        // 35 + 40 = 75, and what follows the second equals sign is lost when the position is
        // rewritten.
        QTest::newRow("notch drops a third field")
            << QStringList{"01|p|35=12=7"} << QList<int>{0} << 1 << 7 << QString()
            << QStringList{"01|p|75=12"} << QString();
        // With a selection but no notch, the shift does nothing and says nothing.
        QTest::newRow("notch not chosen")
            << kFiveRows << QList<int>{0} << 1 << -1 << QString() << kFiveRows << QString();
        // Clearing empties page and position but keeps the row and its number, unlike deleting.
        QTest::newRow("clear") << kFiveRows << QList<int>{0, 3} << 4 << -1 << QString()
                               << QStringList{"0001||", "0002|p1.jpg|0=560", "0003||", "0004||",
                                              "0005|p2.jpg|200=140"}
                               << QString();
        QTest::newRow("delete keeps the numbers")
            << kFiveRows << QList<int>{1, 4} << 5 << -1 << QString()
            << QStringList{"0001|p1.jpg|120=532", "0003||", "0004|p2.jpg|200=100"} << QString();
        QTest::newRow("delete everything") << kFiveRows << QList<int>{0, 1, 2, 3, 4} << 5 << -1
                                           << QString() << QStringList() << QString();
        // All numbers are rewritten to the width of the last one after adding. 4 + 3 = 7 has one
        // digit, so 0001 shrinks to 1. The gap at verse 2 stays, since the others are not
        // renumbered.
        QTest::newRow("add takes the last row's width")
            << QStringList{"0001|p1.jpg|120=532", "0003||", "0004|p2.jpg|200=100"} << none << 6
            << -1 << QString("3")
            << QStringList{"1|p1.jpg|120=532", "3||", "4|p2.jpg|200=100", "5||", "6||", "7||"}
            << QString();
        // 99 + 1 = 100 needs three digits, so 01 becomes 001.
        QTest::newRow("add widens every number") << verses(1, 99, 2) << none << 6 << -1
                                                 << QString("1") << verses(1, 100, 3) << QString();
        QTest::newRow("add 3 after 998") << verses(1, 998, 3) << none << 6 << -1 << QString("3")
                                         << verses(1, 1001, 4) << QString();
        // The leading space and the word after the number are ignored, so the count is 2. The new
        // rows go to the end although the first row is selected.
        QTest::newRow("add ignores the selection")
            << QStringList{"1||", "2||"} << QList<int>{0} << 6 << -1 << QString(" 2 verses")
            << QStringList{"1||", "2||", "3||", "4||"} << QString();
        // A text without a number counts as 0. No row is added, but the last row's own width of
        // three is still applied to the rows above it.
        QTest::newRow("add nothing still zero-fills")
            << QStringList{"1||", "02||", "003||"} << none << 6 << -1 << QString("abc")
            << QStringList{"001||", "002||", "003||"} << QString();
        QTest::newRow("add 0") << verses(1, 3, 2) << none << 6 << -1 << QString("0")
                               << verses(1, 3, 2) << QString();
        // With no last row to continue from, counting starts after 0, so the first new verse is 1.
        QTest::newRow("add to an empty copy counts from 0")
            << QStringList() << none << 6 << -1 << QString("2") << QStringList{"1||", "2||"}
            << QString();
        QTest::newRow("add nothing to an empty copy")
            << QStringList() << none << 6 << -1 << QString() << QStringList() << QString();
        // The limit itself is allowed: 99998 + 1 = 99999.
        QTest::newRow("add up to the last verse the program lists")
            << QStringList{"99998||"} << none << 6 << -1 << QString("1")
            << QStringList{"99998||", "99999||"} << QString();
        // 99998 + 2 = 100000 is over the limit. The whole request is refused; the one verse that
        // would still fit is not added.
        QTest::newRow("add past the last verse the program lists")
            << QStringList{"99998||"} << none << 6 << -1 << QString("2") << QStringList{"99998||"}
            << QString("Le numéro de vers ne peut pas dépasser 99999 !");
        // A count too large for an integer type must end in the same refusal and not wrap round to
        // a small or negative number.
        QTest::newRow("add a count past any whole number")
            << QStringList{"1||"} << none << 6 << -1 << QString("99999999999999999999")
            << QStringList{"1||"} << QString("Le numéro de vers ne peut pas dépasser 99999 !");
        const QString pastNumber = QStringLiteral("Le numéro de vers ne peut pas dépasser 99999 !");
        const QString pastTotal = QStringLiteral("Le total ne peut pas dépasser 99999 vers.");
        // A negative last number counts as 0, so the new verses are 1 to 3 and not -99999 onwards.
        QTest::newRow("add after a negative last verse counts from 0")
            << QStringList{"-100000||"} << none << 6 << -1 << QString("3")
            << QStringList{"-100000||", "1||", "2||", "3||"} << QString();
        // Tells the two ways of counting apart: -100000 + 199999 would be 99999 and pass, while
        // counting from 0 gives 199999 and is refused.
        QTest::newRow("add from a negative last verse past the last verse listed")
            << QStringList{"-100000||"} << none << 6 << -1 << QString("199999")
            << QStringList{"-100000||"} << pastNumber;
        QTest::newRow("add from a far negative last verse a far count")
            << QStringList{"-50000000||"} << none << 6 << -1 << QString("50000000")
            << QStringList{"-50000000||"} << pastNumber;
        // Both numbers are beyond 64 bits and would cancel out if simply summed, so this also
        // covers reading them without overflow.
        QTest::newRow("add from the lowest last verse the largest count")
            << QStringList{"1||", "-99999999999999999999||"} << none << 6 << -1
            << QString("99999999999999999999") << QStringList{"1||", "-99999999999999999999||"}
            << pastNumber;
        // One row plus 99998 makes 99999 rows, exactly the most allowed. The padding goes after
        // the minus sign, which is not counted in the width: -5 becomes -00005.
        QTest::newRow("add up to the most verses a list holds")
            << QStringList{"-5||"} << none << 6 << -1 << QString("99998")
            << QStringList{"-00005||"} + verses(1, 99998, 5) << QString();
        // The last number would be 99998, within its limit, but two rows plus 99998 make 100000,
        // so the message about the total appears instead.
        QTest::newRow("add past the most verses a list holds")
            << QStringList{"7||", "-5||"} << none << 6 << -1 << QString("99998")
            << QStringList{"7||", "-5||"} << pastTotal;
        // The last number is already over the limit, but adding nothing is not refused.
        QTest::newRow("add after a last verse past the limit nothing")
            << QStringList{"100000||"} << none << 6 << -1 << QString("0") << QStringList{"100000||"}
            << QString();
        // A notch is chosen here so that the shift is stopped by the missing selection and not by
        // a missing notch. Adding is left out because it needs no selection.
        for (int operation : {1, 4, 5}) {
            QTest::addRow("operation %d without a selection", operation)
                << kFiveRows << none << operation << 4 << QString() << kFiveRows << kSelectFirst;
        }
    }

    void operations() {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, selected);
        QFETCH(int, operation);
        QFETCH(int, notchRow);
        QFETCH(QString, count);
        QFETCH(QStringList, after);
        QFETCH(QString, message);

        ScriptedPlatform sp;
        ToolWindow* tool = toolWithRows(before);
        EditListWin* editor = openEditor(tool);
        clickRows(editor->LB, selected);
        QCOMPARE(editor->LB->selectedCount(), selected.size());
        editor->NotchPU->setCurrentIndex(notchRow);
        QTest::keyClicks(editor->VersTF, count);
        // Announced before the click, because the box is answered while the click is being
        // handled.
        if (!message.isEmpty()) sp.expectMessage(message);
        QTest::mouseClick(editor->OK[size_t(operation)], Qt::LeftButton);

        QCOMPARE(textsOf(editor->LB->entries()), after);
        // Every shift needs a new choice of notch.
        if (operation == 1 && message.isEmpty()) QCOMPARE(editor->NotchPU->currentIndex(), -1);
        QCOMPARE(editor->VersTF->text(), count);
        // Nothing reaches the tool window before "Effectuer".
        QCOMPARE(textsOf(tool->LB->entries()), before);
        VERIFY_PLATFORM(sp);
    }

    // Two shifts on one selection add up: 120 + 40 + 40 = 200 and 0 + 40 + 40 = 80. The notch is
    // chosen again in between because a shift resets it.
    void shiftsAndClearsKeepTheSelection() {
        ScriptedPlatform sp;
        EditListWin* editor = openEditor(toolWithRows(kFiveRows));
        clickRows(editor->LB, {0, 1});
        editor->NotchPU->setCurrentIndex(7);
        QTest::mouseClick(editor->OK[1], Qt::LeftButton);
        editor->NotchPU->setCurrentIndex(7);
        QTest::mouseClick(editor->OK[1], Qt::LeftButton);
        QCOMPARE(editor->LB->cell(0, 2), QString("200=532"));
        QCOMPARE(editor->LB->cell(1, 2), QString("80=560"));
        QCOMPARE(editor->LB->selectedCount(), 2);
        VERIFY_PLATFORM(sp);
    }

    // The selections are row indexes in the tool window's list, with -1 for none; the deleted
    // indexes refer to the editor's copy before anything is removed.
    void writeBack_data() {
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");

        QTest::newRow("no change") << 2 << QList<int>() << QString() << kFiveRows << 2;
        QTest::newRow("nothing selected before")
            << -1 << QList<int>() << QString() << kFiveRows << -1;
        // The selection is restored by index, not by verse: index 1 was verse 2 and is verse 3
        // afterwards.
        QTest::newRow("same index, another verse")
            << 1 << QList<int>{1, 4} << QString("3")
            << QStringList{"1|p1.jpg|120=532", "3||", "4|p2.jpg|200=100", "5||", "6||", "7||"} << 1;
        // Three rows remain, so index 4 no longer exists and the selection is dropped rather than
        // moved to the last row.
        QTest::newRow("index past the new end")
            << 4 << QList<int>{1, 4} << QString()
            << QStringList{"0001|p1.jpg|120=532", "0003||", "0004|p2.jpg|200=100"} << -1;
        QTest::newRow("everything deleted")
            << 0 << QList<int>{0, 1, 2, 3, 4} << QString() << QStringList() << -1;
    }

    void writeBack() {
        QFETCH(int, selectedBefore);
        QFETCH(QList<int>, deleted);
        QFETCH(QString, added);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);

        ScriptedPlatform sp;
        ToolWindow* tool = toolWithRows(kFiveRows, selectedBefore);
        EditListWin* editor = openEditor(tool);
        // Pressing delete without a selection would raise a message that this case does not
        // announce.
        if (!deleted.isEmpty()) {
            clickRows(editor->LB, deleted);
            QTest::mouseClick(editor->OK[5], Qt::LeftButton);
        }
        if (!added.isEmpty()) {
            QTest::keyClicks(editor->VersTF, added);
            QTest::mouseClick(editor->OK[6], Qt::LeftButton);
        }
        QTest::mouseClick(editor->ExecuteBT, Qt::LeftButton);

        // Writing back also closes the editor, so from here on the checks read the tool window.
        QVERIFY(!EditListWin::OpenInstance());
        QCOMPARE(textsOf(tool->LB->entries()), after);
        QCOMPARE(tool->LB->selectedRow(), selectedAfter);
        // The list's own reaction to a selection ran, as for any selection.
        QCOMPARE(tool->ShiftBV[0]->isEnabled(), selectedAfter >= 0);
        VERIFY_PLATFORM(sp);
    }

    void leavingWithoutWritingBack_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Annuler") << "Annuler";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Escape in the count field") << "Escape";
    }

    void leavingWithoutWritingBack() {
        QFETCH(QString, how);
        ScriptedPlatform sp;
        ToolWindow* tool = toolWithRows(kFiveRows, 3);
        EditListWin* editor = openEditor(tool);
        clickRows(editor->LB, {0, 1});
        // Makes a change that could be lost: the copy drops to three rows, while the tool window
        // must still show five at the end.
        QTest::mouseClick(editor->OK[5], Qt::LeftButton);
        QCOMPARE(editor->LB->rowCount(), 3);
        if (how == u"Annuler") {
            QTest::mouseClick(editor->CloseBT, Qt::LeftButton);
        } else if (how == u"close box") {
            editor->close();
        } else {
            // Focus can only be given within an active window, so the test waits for activation
            // before sending Escape to the field.
            editor->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(editor));
            editor->VersTF->setFocus();
            QTest::keyClick(editor->VersTF, Qt::Key_Escape);
        }
        QVERIFY(!EditListWin::OpenInstance());
        QCOMPARE(textsOf(tool->LB->entries()), kFiveRows);
        QCOMPARE(tool->LB->selectedRow(), 3);
        VERIFY_PLATFORM(sp);
    }

    void tabGoesRoundTheControls() {
        ScriptedPlatform sp;
        EditListWin* editor = openEditor(toolWithRows(kFiveRows));
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        editor->LB->setFocus();
        // The list comes last because the round starts there: five Tab presses lead back to it,
        // passing over the operation buttons.
        const QList<QWidget*> order{editor->ExecuteBT, editor->CloseBT, editor->NotchPU,
                                    editor->VersTF, editor->LB};
        for (QWidget* next : order) {
            // The key goes to whatever holds the focus, so each step continues from where the
            // previous one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        VERIFY_PLATFORM(sp);
    }

    void returnPressesNothing() {
        ScriptedPlatform sp;
        ToolWindow* tool = toolWithRows(kFiveRows);
        EditListWin* editor = openEditor(tool);
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        // With a count typed in, an accidental press of the add button would show as seven rows
        // instead of five. An editor still open rules out the execute and cancel buttons.
        QTest::keyClicks(editor->VersTF, "2");
        QTest::keyClick(editor->VersTF, Qt::Key_Return);
        QTest::keyClick(editor->VersTF, Qt::Key_Enter);
        QCOMPARE(EditListWin::OpenInstance(), editor);
        QCOMPARE(editor->LB->rowCount(), 5);
        QCOMPARE(tool->LB->rowCount(), 5);
        VERIFY_PLATFORM(sp);
    }

    void openingAgainRefillsTheCopy() {
        ScriptedPlatform sp;
        ToolWindow* tool = toolWithRows(kFiveRows);
        EditListWin* editor = openEditor(tool);
        // Clears the first row's page, so that the reopened editor shows whether it kept the old
        // copy or took a new one.
        clickRows(editor->LB, {0});
        QTest::mouseClick(editor->OK[4], Qt::LeftButton);
        QCOMPARE(editor->LB->cell(0, 1), QString());
        // The tool window's button and the page window's menu open the same
        // editor, with a fresh copy.
        tool->EditListBT->setEnabled(true);
        QTest::mouseClick(tool->EditListBT, Qt::LeftButton);
        QCOMPARE(EditListWin::OpenInstance(), editor);
        QCOMPARE(textsOf(editor->LB->entries()), kFiveRows);
        QTest::mouseClick(editor->CloseBT, Qt::LeftButton);
        QVERIFY(!EditListWin::OpenInstance());

        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        chooseMenuItem(canvas, QStringLiteral("EtcEidtList"));
        editor = EditListWin::OpenInstance();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(textsOf(editor->LB->entries()), kFiveRows);
        VERIFY_PLATFORM(sp);
    }

    void emptyListGivesAnEmptyCopy() {
        ScriptedPlatform sp;
        EditListWin* editor = openEditor(toolWithRows({}));
        QCOMPARE(editor->LB->rowCount(), 0);
        // Deleting from an empty copy is answered like deleting without a selection. The execute
        // button then writes back an empty list without a message.
        sp.expectMessage(kSelectFirst);
        QTest::mouseClick(editor->OK[5], Qt::LeftButton);
        QTest::mouseClick(editor->ExecuteBT, Qt::LeftButton);
        QCOMPARE(ToolWindow::OpenInstance()->LB->rowCount(), 0);
        VERIFY_PLATFORM(sp);
    }

    // The road of a new user: a folder with its positions, the editor from
    // the tool window's button, every operation, "Effectuer", then File >
    // Save.
    void editedListIsSaved() {
        ScriptedPlatform sp;
        QTemporaryDir folder;
        makePages(folder, {"p1.jpg", "p2.jpg"});
        const QString data = folder.filePath("ImagePositiondata");
        QVERIFY(writePositionData(data, rowsOf(kFiveRows)));
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        // The button is not enabled by hand here: opening the folder has to do it.
        QVERIFY(tool->EditListBT->isEnabled());
        QTest::mouseClick(tool->EditListBT, Qt::LeftButton);
        EditListWin* editor = EditListWin::OpenInstance();
        QVERIFY(editor);

        // Rows 3 and 4 are verses 4 and 5. Notch row 0 subtracts 40, taking both from 200 to 160.
        clickRows(editor->LB, {3, 4});
        editor->NotchPU->setCurrentIndex(0);
        QTest::mouseClick(editor->OK[1], Qt::LeftButton);
        clickRows(editor->LB, {0});
        QTest::mouseClick(editor->OK[4], Qt::LeftButton);
        // The plain click replaces the selection of row 0, so only verse 2 is deleted. Adding two
        // then continues from 5 with 6 and 7, and the one-digit last number strips the zeros from
        // the rest.
        clickRows(editor->LB, {1});
        QTest::mouseClick(editor->OK[5], Qt::LeftButton);
        QTest::keyClicks(editor->VersTF, "2");
        QTest::mouseClick(editor->OK[6], Qt::LeftButton);
        QTest::mouseClick(editor->ExecuteBT, Qt::LeftButton);

        chooseMenuItem(tool, QStringLiteral("FileSave"));
        // After the first line, a row is its number, page and position separated by tabs; a
        // cleared or new row keeps both tabs.
        QCOMPARE(readTextLines(data).value(),
                 (QStringList{"5", "1\t\t", "3\t\t", "4\tp2.jpg\t160=100", "5\tp2.jpg\t160=140",
                              "6\t\t", "7\t\t"}));
        VERIFY_PLATFORM(sp);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
FOLIVANT_TEST_MAIN(EditListTest)
#include "tst_editlist.moc"
