#pragma once

#include "TestSupport.h"
#include "edition/AskTotalLinesDlg.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>

// What a click on the page window says when it shows no page.
inline const QString kNoPageShownText(
    "No page is shown: the click records nothing. Choose a page in the page list of \"Mode "
    "Edition\".");

// Closes the edition windows a test left open, without saving its list or
// its window boxes, and makes sure they are gone.
inline void closeEditionWindows() {
    ScriptedPlatform quiet;
    if (ToolWindow* tool = ToolWindow::OpenInstance()) {
        tool->LB->removeAllRows();
        tool->pPrefFi.clear();
        tool->Close();
    }
    if (CanvasWin* canvas = CanvasWin::OpenInstance()) canvas->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ToolWindow::OpenInstance());
    QVERIFY(!CanvasWin::OpenInstance());
}

// Empties a folder the tests of a program share, so each starts without
// the files the one before left.
inline void emptyFolder(const QTemporaryDir& folder) {
    QVERIFY(folder.isValid());
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
}

// An item of a window's menu bar, enabled as it would be when its menu
// opens.
inline QAction* menuItem(QWidget* window, const QString& name, int index = -1) {
    MenuBar1::ImplicitInstance()->EnableMenuItems();
    return MenuBar1::ImplicitInstance()->Item(window, name, index);
}

// Chooses an item of a window's menu bar, its menu opened first.
inline void chooseMenuItem(QWidget* window, const QString& name, int index = -1) {
    QAction* item = menuItem(window, name, index);
    QVERIFY(item);
    item->trigger();
}

// Verse list rows written "verse|page|position".
inline QList<PositionEntry> rowsOf(const QStringList& texts) {
    QList<PositionEntry> rows;
    for (const QString& text : texts) {
        const QStringList cells = text.split(u'|');
        rows.append({lineAt(cells, 0), lineAt(cells, 1), lineAt(cells, 2)});
    }
    return rows;
}

// A white page image of that size.
inline void makePage(const QString& path, int width = 200, int height = 300) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QVERIFY(page.save(path));
}

// White pages of that size in a folder, one a name.
inline void makePages(const QTemporaryDir& folder, const QStringList& names, int width = 200,
                      int height = 300) {
    for (const QString& name : names)
        makePage(folder.filePath(name), width, height);
}

// Types as the keyboard does, letters outside ASCII included.
inline void typeInto(QWidget* field, const QString& keys) {
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Plays the editor on the total-verses dialog: types, then presses a button
// (or closes the dialog some other way).
enum class Leave { Ok, Cancel, CloseBox, Escape };
inline ScriptedPlatform::ModalAction answerTotal(const QString& keys, Leave leave = Leave::Ok) {
    return [keys, leave](QDialog& dialog) {
        auto& ask = static_cast<AskTotalLinesDlg&>(dialog);
        typeInto(ask.TextField1, keys);
        switch (leave) {
        case Leave::Ok:
            ask.OKbt->click();
            break;
        case Leave::Cancel:
            ask.PushButton1->click();
            break;
        case Leave::CloseBox:
            ask.close();
            break;
        case Leave::Escape:
            QTest::keyClick(&ask, Qt::Key_Escape);
            break;
        }
        return ask.result();
    };
}

inline QColor pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// The tool window on a folder chosen through its button; `answer`, when
// given, plays the editor on the total-verses question a folder without a
// list asks.
inline ToolWindow* toolOnFolder(ScriptedPlatform& sp, const QString& folder,
                                ScriptedPlatform::ModalAction answer = {}) {
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    sp.expectFolder(folder);
    if (answer) sp.expectModal(std::move(answer));
    tool->SelectImgFolBt->click();
    return tool;
}
