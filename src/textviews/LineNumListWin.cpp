/*
 * Keeps a list of verse numbers, filled from a text file, from the clipboard or by typing, and
 * shows the selected verse in the browser window. The rows of the list widget are the only copy:
 * the commands change them directly and nothing here saves them. Choosing a row and stepping with
 * the OK button both end in the widget's selection signal, and its handler alone talks to the
 * browser.
 */
#include "textviews/LineNumListWin.h"

#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "platform/BevelButton.h"
#include "platform/FormControls.h"
#include "platform/FormFont.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace {
constexpr QSize formSize(270, 578);
}

LineNumListWin::LineNumListWin() {
    QMenuBar* bar = MenuBar1::ImplicitInstance()->InstallOn(this, this);
    setWindowTitle(QStringLiteral("Liste de numéros de vers"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    useFormFont(this);
    auto* content = new QWidget(this);
    setCentralWidget(content);
    // The 578 pixels of the form lie below the menu bar, so the bar's height is added. The size is
    // fixed because the controls stand at fixed coordinates and would not follow a resize.
    setFixedSize(formSize.width(), formSize.height() + bar->sizeHint().height());

    LB = new QListWidget(content);
    LB->setGeometry(0, 64, 270, 491);
    LB->setSelectionMode(QAbstractItemView::SingleSelection);
    LB->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LB->setDragDropMode(QAbstractItemView::NoDragDrop);
    LB->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
    ReadBT = formButton<BevelButton>(QStringLiteral("Lire"), content, {7, 1, 60, 22});
    AddBT = formButton<BevelButton>(QStringLiteral("Ajouter"), content, {7, 35, 60, 22});
    PushButton1 = formButton<QPushButton>(QStringLiteral("OK"), content, {183, 0, 80, 20});
    PushButton1->setDefault(true);
    DelBT = formButton<BevelButton>(QStringLiteral("Supprimer"), content, {82, 35, 83, 22});
    DelAllBT = formButton<BevelButton>(QStringLiteral("Tous supp."), content, {179, 35, 83, 22});
    PushButton2 = formButton<QPushButton>(QStringLiteral("Annuler"), content, {5, 556, 80, 20});
    // The tab order set below can only stop at buttons that accept focus from the keyboard.
    for (BevelButton* button : {ReadBT, AddBT, DelBT, DelAllBT})
        button->setFocusPolicy(Qt::StrongFocus);

    setTabOrder(LB, ReadBT);
    setTabOrder(ReadBT, AddBT);
    setTabOrder(AddBT, PushButton1);
    setTabOrder(PushButton1, DelBT);
    setTabOrder(DelBT, DelAllBT);
    setTabOrder(DelAllBT, PushButton2);

    connect(LB, &QListWidget::itemSelectionChanged, this, &LineNumListWin::LB_Change);
    connect(ReadBT, &BevelButton::action, this, &LineNumListWin::ReadBT_Action);
    connect(AddBT, &BevelButton::action, this, &LineNumListWin::AddBT_Action);
    connect(PushButton1, &QPushButton::clicked, this, &LineNumListWin::PushButton1_Action);
    connect(DelBT, &BevelButton::action, this, &LineNumListWin::DelBT_Action);
    connect(DelAllBT, &BevelButton::action, this, &LineNumListWin::DelAllBT_Action);
    connect(PushButton2, &QPushButton::clicked, this, &LineNumListWin::PushButton2_Action);
    AddMenuHandlers();
    show();
}

void LineNumListWin::AddMenuHandlers() {
    menuHandlers.Bind(QStringLiteral("EditPaste"), [this](int) { return _EditPaste_Action(); });
}

// A default button answers Return by itself only in a QDialog, and this is a main window, so the
// keys are passed to the buttons here. Only keys that the focused control leaves unhandled arrive.
void LineNumListWin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PushButton1->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        PushButton2->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Giving LB to the item appends it and makes the list its owner. Qt's list items are not editable
// unless the flag is added.
void LineNumListWin::appendRow(const QString& text, bool editable) {
    auto* row = new QListWidgetItem(text, LB);
    if (editable) row->setFlags(row->flags() | Qt::ItemIsEditable);
}

// Also runs when the selection becomes empty, as when the list is cleared, hence the test for
// exactly one row. Rows that are empty or give the number 0 leave the browser alone.
void LineNumListWin::LB_Change() {
    const QList<QListWidgetItem*> selected = LB->selectedItems();
    if (selected.size() != 1) return;
    const QString s = selected.first()->text();
    const int verse = leadingNumber(s);
    if (s.isEmpty() || verse == 0) return;
    // Asked before ImplicitInstance(), which may itself make the window: afterwards the answer
    // would not tell whether the browser was already open.
    const bool open = BrowserWindow::OpenInstance() != nullptr;
    BrowserWindow* browser = BrowserWindow::ImplicitInstance();
    if (!open) browser->Show();
    browser->VerseTF->setText(s);
    browser->mGetVersePostion(verse);
}

// A file that cannot be read leaves the list as it was.
void LineNumListWin::ReadBT_Action() {
    const QString chosen = Platform::current().chooseOpenFile(this, QStringLiteral("Text/Plain"));
    if (chosen.isEmpty()) return;
    const std::optional<QStringList> lines = readTextLines(chosen);
    if (!lines) return;
    LB->clear();
    // Blank lines become rows too, so the list matches the file line for line; selecting one does
    // nothing.
    for (const QString& line : *lines)
        appendRow(line, true);
}

void LineNumListWin::AddBT_Action() {
    // The new row is empty and not selected. Typing a number into it does not change the
    // selection, so its verse is shown only when the row is selected afresh.
    appendRow(QString(), true);
}

// Steps to the next row, or to the previous one with Shift, and stops at the ends. With five rows
// and the last one current, min(4, 5) stays at 4; the selection then does not change, so the
// browser is not called again.
void LineNumListWin::PushButton1_Action() {
    const int count = LB->count();
    if (count == 0) return;
    if (LB->selectedItems().isEmpty()) LB->setCurrentRow(0);
    const int r = LB->currentRow();
    const bool up = Platform::current().modifiers().testFlag(Qt::ShiftModifier);
    LB->setCurrentRow(up ? std::max(0, r - 1) : std::min(count - 1, r + 1));
}

void LineNumListWin::DelBT_Action() {
    const QList<QListWidgetItem*> selected = LB->selectedItems();
    // Deleting an item also takes its row out of the list that owns it.
    if (selected.size() == 1) delete selected.first();
}

void LineNumListWin::DelAllBT_Action() {
    LB->clear();
}

void LineNumListWin::PushButton2_Action() {
    Close();
}

// Each run of characters other than digits becomes one TAB, so "12, 15" gives the rows "12" and
// "15". Text that starts or ends with such a run gives an empty row at that end: "v. 7" gives ""
// and "7". An empty text gives one empty row.
QStringList LineNumListWin::PastedRows(const QString& text) {
    return mStrMod::RegExReplaceAll(text, QStringLiteral("[^\\d]+"), QStringLiteral("\t"))
        .split(u'\t');
}

// Pasting replaces the whole list instead of adding to it, and its rows cannot be edited, unlike
// those read from a file or added by hand.
bool LineNumListWin::_EditPaste_Action() {
    const QStringList rows = PastedRows(QGuiApplication::clipboard()->text());
    LB->clear();
    for (const QString& row : rows)
        appendRow(row, false);
    return true;
}
