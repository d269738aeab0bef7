// The project panel below the window's lower edge, the about button that
// shows it, and the link that follows an external text editor.

#include "app/App.h"
#include "app/ResourceFiles.h"
#include "app/mFiMod.h"
#include "browser/BrowserWindow.h"
#include "platform/BevelButton.h"
#include "platform/Placard.h"
#include "platform/Platform.h"
#include "platform/ScreenBox.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"
#include "textviews/AboutDialog.h"
#include "textviews/LineNumListWin.h"
#include "textviews/NotesDialog.h"
#include "textviews/TextViewerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

void BrowserWindow::BindProjectPanel() {
    connect(TextWinBV, &BevelButton::action, this, &BrowserWindow::TextWinBV_Action);
    connect(SelNotesBT, &BevelButton::action, this, &BrowserWindow::SelNotesBT_Action);
    connect(pref, &BevelButton::action, this, &BrowserWindow::pref_Action);
    connect(LaunchBV, &BevelButton::action, this, &BrowserWindow::LaunchBV_Action);
    connect(JeditCB, &QCheckBox::toggled, this, &BrowserWindow::JeditCB_Action);
    connect(AboutBV, &BevelButton::action, this, &BrowserWindow::AboutBV_Action);
    connect(LinNUmListWinBT, &BevelButton::action, this, &BrowserWindow::LinNUmListWinBT_Action);
    // The next tick is counted from the end of the last one, so an editor
    // slow to answer never has its questions pile up.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &BrowserWindow::Timer1_Action);
    ProjetMorvelPL->installEventFilter(this);
}

bool BrowserWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool panelShownOrHidden =
        watched == ProjetMorvelPL && (type == QEvent::ShowToParent || type == QEvent::HideToParent);
    if (panelShownOrHidden) fitFormToScreen();
    if (watched == mContent && type == QEvent::Resize) fitColumn();
    if (panelShownOrHidden || (watched == mColumn && type == QEvent::Resize)) logoGivesWay();
    return QMainWindow::eventFilter(watched, event);
}

void BrowserWindow::logoGivesWay() {
    if (!Canvas1 || !ProjetMorvelPL) return;
    Canvas1->setVisible(ProjetMorvelPL->isHidden() ||
                        !Canvas1->geometry().intersects(ProjetMorvelPL->geometry()));
}

// Each user keeps the panel in their own folder: the program's folder is
// not theirs to write once the program is installed.
QString BrowserWindow::SuperiorMarker() {
    const QString prefFol = App::ImplicitInstance()->pPrefFol;
    return prefFol.isEmpty() ? QString() : QDir(prefFol).filePath(QStringLiteral("superior"));
}

// A marker beside the program's folder (the folder above its bin/) shows the
// panel to every user of the program; the program never writes it.
QString BrowserWindow::SuperiorMarkerBesideProgram() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../superior"));
}

void BrowserWindow::ProjetMorvelPL_Open() {
    if (QFileInfo::exists(SuperiorMarker()) || QFileInfo::exists(SuperiorMarkerBesideProgram()))
        ProjetMorvelPL->setVisible(true);
}

// Ctrl+Alt+Shift held while the button is pressed shows the panel, now and
// in every later window; a marker that cannot be written, as a preference
// file that cannot, is skipped without a word and keeps the panel for this
// window only.
void BrowserWindow::AboutBV_Action() {
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    if ((Platform::current().modifiers() & chord) == chord) {
        ProjetMorvelPL->setVisible(true);
        if (!SuperiorMarker().isEmpty()) writeTextWhole(SuperiorMarker(), QString());
        return;
    }
    AboutDialog::ImplicitInstance()->Show();
}

void BrowserWindow::TextWinBV_Action() {
    TextViewerWindow* viewer = TextViewerWindow::ImplicitInstance();
    // Beside the browser, never off the screen where nothing would show.
    placeFrame(*viewer, [browser = FrameBoxOf(*this), form = formBoxOf(*viewer).size(),
                         minimum = viewer->minimumSize()](const QMargins& aroundForm) {
        const QRect box = browser();
        return boxBeside(box, form.grownBy(aroundForm),
                         Platform::current().availableScreenGeometry(box),
                         minimum.grownBy(aroundForm));
    });
    viewer->MakeHtmlFile();
    viewer->mMakeTextList();
    viewer->mMakeNotesArray();
    viewer->Show();
}

void BrowserWindow::SelNotesBT_Action() {
    NotesDialog::ImplicitInstance()->Show();
}

void BrowserWindow::pref_Action() {
    const QString folder = App::ImplicitInstance()->pPrefFol;
    if (!folder.isEmpty()) mFiMod::OpenWithDefaultApp(this, folder);
}

// Only a page that is one name inside the image folder and a regular file
// is handed to the desktop.
void BrowserWindow::LaunchBV_Action() {
    if (SelPagePU->currentIndex() < 0) return;
    const QString page = mFiMod::ChildItem(pImageFolder, SelPagePU->currentText());
    if (!page.isEmpty() && QFileInfo(page).isFile()) mFiMod::OpenWithDefaultApp(this, page);
}

void BrowserWindow::JeditCB_Action() {
    if (JeditCB->isChecked())
        Timer1->start();
    else
        Timer1->stop();
}

// Follows the paragraph under the editor's cursor. An answer without a
// number (no editor reachable) leaves the verse field as the reader left
// it; a number is written as a number, whatever else the answer held.
void BrowserWindow::Timer1_Action() {
    const QString answer = JeditX_ReturnParPos({});
    if (hasLeadingNumber(answer)) {
        const int paragraph = leadingNumber(answer);
        if (paragraph != leadingNumber(VerseTF->text())) {
            VerseTF->setText(QString::number(paragraph));
            mGetVersePostion(leadingNumber(VerseTF->text()));
        }
    }
    if (JeditCB->isChecked()) Timer1->start();
}

// The list stands right of the browser at its top, or over the browser's
// right-hand part where the screen has no room for it there.
void BrowserWindow::LinNUmListWinBT_Action() {
    LineNumListWin* list = LineNumListWin::ImplicitInstance();
    // Hidden while it moves, when it is on the screen: a list made by this
    // press is not there yet, and withdrawing a window before the window
    // manager has framed it can leave it unframed or never shown.
    if (list->windowHandle() && list->windowHandle()->isExposed()) list->hide();
    placeFrame(*list, [browser = FrameBoxOf(*this),
                       form = formBoxOf(*list).size()](const QMargins& aroundForm) {
        const QRect box = browser();
        const QRect screen = Platform::current().availableScreenGeometry(box);
        const QSize size = form.grownBy(aroundForm);
        const int edge = box.x() + box.width();
        const int left =
            screen.x() + screen.width() < edge + size.width() ? edge - size.width() : edge;
        return QRect(QPoint(left, box.y()), size);
    });
    list->Show();
}
