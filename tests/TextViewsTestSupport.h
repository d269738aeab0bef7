#pragma once

// The browser opened as a reader opens it, on a folder and its text, and a
// small positioned folder for the windows the browser opens.

#include "EditionTestSupport.h"
#include "app/App.h"
#include "browser/BrowserWindow.h"
#include "platform/BevelButton.h"
#include "textviews/AboutDialog.h"
#include "textviews/LineNumListWin.h"
#include "textviews/NotesDialog.h"
#include "textviews/TextViewerWindow.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <memory>

// A preferences folder of each test's own, so that none sees the folders
// and window boxes another remembered: made afresh by init(), removed by
// cleanup().
class TestPrefs {
public:
    void renew() {
        mDir = std::make_unique<QTemporaryDir>();
        App::ImplicitInstance()->pPrefFol = mDir->path();
    }
    void remove() { mDir.reset(); }
    QString path() const { return mDir->path(); }
    QString filePath(const QString& name) const { return mDir->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> mDir;
};

// A form box as "BrowserWinPosition.txt" holds it: left, top, height, width.
inline QByteArray browserBox(const QRect& box) {
    return QStringLiteral("%1\n%2\n%3\n%4\n")
        .arg(box.x())
        .arg(box.y())
        .arg(box.height())
        .arg(box.width())
        .toUtf8();
}

// "ToolWinPosition.txt" with the tool window's form box, the page window's
// box empty, size "28" and the colours of the form.
inline QByteArray toolBox(const QRect& box) {
    return QStringLiteral("%1\n%2\n%3\n%4\n0\n0\n0\n0\n9\n255\n255\n102\n255\n0\n0\n")
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height())
        .toUtf8();
}

// Folder "f": verses 1 and 2 on p1.png, 3 and 4 on p2.png, verse 5 without
// a position; a five-verse text whose line 1 has three fields.
inline QString positionedFolder(const QTemporaryDir& root) {
    QDir(root.path()).mkdir("f");
    const QString folder = QDir(root.path()).filePath("f");
    makePage(QDir(folder).filePath("p1.png"), 300, 600);
    makePage(QDir(folder).filePath("p2.png"), 300, 600);
    writeBytes(QDir(folder).filePath("ImagePositiondata"),
               "4\n1\tp1.png\t100=100\n2\tp1.png\t100=200\n3\tp2.png\t100=100\n"
               "4\tp2.png\t100=200\n5\t\t\n");
    writeBytes(QDir(folder).filePath("text.txt"),
               "1\tA\tun\n2\tA\tdeux\n3\tB\n4\tB\tquatre\tplus\n5\tB\tcinq\n");
    return folder;
}

// The browser, shown.
inline BrowserWindow* shownBrowser() {
    BrowserWindow* w = BrowserWindow::ImplicitInstance();
    w->Show();
    return w;
}

// The browser on a folder chosen through its button.
inline BrowserWindow* browserOnFolder(ScriptedPlatform& sp, const QString& folder) {
    BrowserWindow* w = shownBrowser();
    sp.expectFolder(folder);
    w->SelFolBT->click();
    return w;
}

// The browser on a folder with its "text.txt" loaded.
inline BrowserWindow* browserOn(ScriptedPlatform& sp, const QString& folder) {
    BrowserWindow* w = browserOnFolder(sp, folder);
    sp.expectOpenFile(QDir(folder).filePath("text.txt"), "text/plain");
    w->SelTextBT->click();
    return w;
}

// Closes the browser through its own steps, and lets Qt delete it.
inline void closeBrowser() {
    if (BrowserWindow* w = BrowserWindow::OpenInstance()) w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes whatever windows a test left open.
inline void closeTextViewWindows() {
    ScriptedPlatform quiet;
    if (TextViewerWindow* w = TextViewerWindow::OpenInstance()) w->Close();
    if (NotesDialog* w = NotesDialog::OpenInstance()) w->Close();
    if (LineNumListWin* w = LineNumListWin::OpenInstance()) w->Close();
    if (AboutDialog* w = AboutDialog::OpenInstance()) w->Close();
    closeBrowser();
}
