/*
 * Edits a working copy of the browser's note file list. Event_Open fills the rows from pNoteFi,
 * the buttons and dragging change only those rows, and PushButton2_Action writes them back in
 * their current order. The path in each row's Qt::UserRole is what gets saved; the visible file
 * name is for display only. Cancel therefore has nothing to undo and just closes.
 */
#include "textviews/NotesDialog.h"

#include "browser/BrowserWindow.h"
#include "platform/BevelButton.h"
#include "platform/FormControls.h"
#include "platform/Platform.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

NotesDialog::NotesDialog() {
    setUpModalForm(this);
    resize(389, 422);

    LB = new QListWidget(this);
    LB->setGeometry(4, 3, 217, 377);
    LB->setSelectionMode(QAbstractItemView::SingleSelection);
    // Dragging reorders the rows in place, and the order they end in is the order saved by OK.
    LB->setDragDropMode(QAbstractItemView::InternalMove);
    LB->setDefaultDropAction(Qt::MoveAction);
    LB->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    BevelButton1 = formButton<BevelButton>(QStringLiteral("Supprimer"), this, {239, 7, 137, 22});
    BevelButton2 =
        formButton<BevelButton>(QStringLiteral("Tout supprimer"), this, {239, 37, 137, 22});
    BevelButton3 = formButton<BevelButton>(QStringLiteral("Ajouter"), this, {239, 299, 137, 22});

    // Return presses neither button: a list of notes is confirmed only by a
    // deliberate click on "OK". Escape is "Cancel".
    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setAutoDefault(false);
    PushButton1->setGeometry(5, 389, 80, 20);
    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setAutoDefault(false);
    PushButton2->setGeometry(296, 389, 80, 20);

    setTabOrder(LB, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(BevelButton1, &BevelButton::action, this, &NotesDialog::BevelButton1_Action);
    connect(BevelButton2, &BevelButton::action, this, &NotesDialog::BevelButton2_Action);
    connect(BevelButton3, &BevelButton::action, this, &NotesDialog::BevelButton3_Action);
    connect(PushButton1, &QPushButton::clicked, this, &NotesDialog::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &NotesDialog::PushButton2_Action);
}

void NotesDialog::Event_Open() {
    // An entry without a file has nothing to show or keep.
    for (const QString& path : std::as_const(BrowserWindow::ImplicitInstance()->pNoteFi)) {
        if (!path.isEmpty()) appendRow(path);
    }
    LB->clearSelection();
    show();
}

// Puts the path at the end of the list. Event_Open and BevelButton3_Action both add their rows
// through here, so each row carries the tag that PushButton2_Action reads.
void NotesDialog::appendRow(const QString& path) {
    // Passing LB as parent inserts the item and gives the list ownership of it.
    auto* row = new QListWidgetItem(QFileInfo(path).fileName(), LB);
    row->setData(Qt::UserRole, path);
    // Without this a row could be dropped onto another and overwrite it; now a drop lands only
    // between rows.
    row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
}

void NotesDialog::BevelButton1_Action() {
    const QList<QListWidgetItem*> selected = LB->selectedItems();
    // Deleting the item also takes it out of the list. With nothing selected the button does
    // nothing.
    if (selected.size() == 1) delete selected.first();
}

void NotesDialog::BevelButton2_Action() {
    LB->clear();
}

void NotesDialog::BevelButton3_Action() {
    const QString chosen = Platform::current().chooseOpenFile(this, QStringLiteral("text/plain"));
    // An empty path means there is no file to add, so the list stays as it is.
    if (chosen.isEmpty()) return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // The list is kept on one line of the folder's settings, its paths
    // separated by TAB: such a name would break that line.
    if (path.contains(u'\t') || path.contains(u'\n') || path.contains(u'\r')) {
        Platform::current().message(
            this, QStringLiteral("Ce fichier ne peut pas servir de fichier de notes : son nom "
                                 "contient une tabulation ou un saut de ligne.\n") +
                      QFileInfo(chosen).fileName());
        return;
    }
    appendRow(path);
}

void NotesDialog::PushButton1_Action() {
    close();
}

void NotesDialog::PushButton2_Action() {
    QStringList files;
    // Rows filled by Event_Open carry the path just as the browser held it, so each is made
    // absolute here. An emptied list stores an empty one.
    for (int row = 0; row < LB->count(); ++row)
        files << QFileInfo(LB->item(row)->data(Qt::UserRole).toString()).absoluteFilePath();
    BrowserWindow::ImplicitInstance()->pNoteFi = files;
    close();
}
