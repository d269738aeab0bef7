/*
 * Builds a menu bar for each installing window from one shared table and carries a chosen item to
 * the code that serves it. The table is filled when the single instance is made; InstallOn then
 * turns its rows into actions, whose object name and "index" property are what later lookups go
 * by. A chosen item tries the window's handlers, then the application object's, then the standard
 * editing work on the focused widget; quitting alone skips that path. Enabling starts afresh each
 * time from every item enabled, and an event filter keeps text fields from swallowing the menu's
 * shortcuts.
 */
#include "app/MenuBar1.h"

#include "app/App.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

// The name is lowercased here and in Dispatch, so both sides meet whatever their case. Binding a
// name again replaces its earlier handler.
void MenuHandlers::Bind(const QString& name, Handler handler) {
    mHandlers.insert(name.toLower(), std::move(handler));
}

bool MenuHandlers::Dispatch(const QString& name, int index) const {
    const auto it = mHandlers.constFind(name.toLower());
    return it != mHandlers.constEnd() && (*it)(index);
}

MenuBar1* MenuBar1::ImplicitInstance() {
    // Runs once, at the first call. The event filter is installed at that moment or not at all, so
    // the first call must come after the application object exists.
    static MenuBar1* instance = [] {
        auto* bar = new MenuBar1;
        bar->Constructor();
        if (qApp) qApp->installEventFilter(bar);
        return bar;
    }();
    return instance;
}

MenuBar1::MenuBar1() = default;

// InstallOn walks the rows in table order, so the order of these calls is the order of the menus
// in the bar.
void MenuBar1::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0() {
    const QString m = QStringLiteral("FileMenu");
    const QString c = QStringLiteral("Fichier");
    mTable += {
        {m, c, QStringLiteral("FileQuit"), -1, QStringLiteral("終了"), QStringLiteral("Cmd+Q")},
        {m, c, QStringLiteral("FileSave"), -1, QStringLiteral("Sauvegarder"),
         QStringLiteral("Cmd+S")},
        {m, c, QStringLiteral("FileMode"), 0, QStringLiteral("Mode-édition"), {}},
        {m, c, QStringLiteral("FileMode"), 1, QStringLiteral("Mode-consultation"), {}},
    };
}

void MenuBar1::Untitled1() {
    const QString m = QStringLiteral("EditMenu");
    const QString c = QStringLiteral("Edition");
    mTable += {
        {m, c, QStringLiteral("EditUndo"), -1, QStringLiteral("元に戻す"), QStringLiteral("Cmd+Z")},
        {m, c, QStringLiteral("UntitledMenu1"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EditCut"), -1, QStringLiteral("カット"), QStringLiteral("Cmd+X")},
        {m, c, QStringLiteral("EditCopy"), -1, QStringLiteral("コピー"), QStringLiteral("Cmd+C")},
        {m, c, QStringLiteral("EditPaste"), -1, QStringLiteral("貼り付け"),
         QStringLiteral("Cmd+V")},
        {m, c, QStringLiteral("EditClear"), -1, QStringLiteral("削除"), {}},
        {m, c, QStringLiteral("UntitledMenu0"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EditSelectAll"), -1, QStringLiteral("すべてを選択"),
         QStringLiteral("Cmd+A")},
    };
}

void MenuBar1::Untitled2() {
    const QString m = QStringLiteral("Etc");
    const QString c = QStringLiteral("Etc");
    // Paired items share a name and differ by index, so one handler serves both: EtcPictPrevNext
    // gets 0 for the previous folio and 1 for the next.
    mTable += {
        {m, c, QStringLiteral("EtcPictPrevNext"), 0, QStringLiteral("Folio précedent"),
         QStringLiteral("Cmd+LEFT")},
        {m, c, QStringLiteral("EtcPictPrevNext"), 1, QStringLiteral("Folio prochain"),
         QStringLiteral("Cmd+RIGHT")},
        {m, c, QStringLiteral("UntitledSeparator"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EtcPictUpDown"), 0, QStringLiteral("Image en haut"),
         QStringLiteral("Cmd+UP")},
        {m, c, QStringLiteral("EtcPictUpDown"), 1, QStringLiteral("Image en bas"),
         QStringLiteral("Cmd+Down")},
        {m, c, QStringLiteral("UntitledSeparator2"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EtcDataUpDown"), 0, QStringLiteral("Vers précédent"),
         QStringLiteral("Cmd+Shift+UP")},
        {m, c, QStringLiteral("EtcDataUpDown"), 1, QStringLiteral("Vers prochain"),
         QStringLiteral("Cmd+Shift+DOWN")},
        {m, c, QStringLiteral("UntitledSeparator0"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EtcEidtList"), -1, QStringLiteral("Editer la liste..."), {}},
        {m, c, QStringLiteral("UntitledSeparator1"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EtcDrawLineNumber"), -1,
         QStringLiteral("Affihcer les numéros de vers"), QStringLiteral("Cmd+L")},
        {m,
         c,
         QStringLiteral("EtcChercherleblanc"),
         -1,
         QStringLiteral("Chercher le denier item rempli"),
         {}},
        {m, c, QStringLiteral("UntitledSeparator3"), -1, QStringLiteral("-"), {}},
        {m, c, QStringLiteral("EtcExportImages"), 0, QStringLiteral("Export images"), {}},
        {m, c, QStringLiteral("EtcExportImages"), 1, QStringLiteral("Export current image"), {}},
    };
}

// Rewrites the parts between plus signs one by one: "Cmd+Shift+UP" becomes "Ctrl+Shift+Up". On
// macOS, Qt takes Ctrl to mean the Command key. Empty text gives an empty sequence, that is, no
// shortcut.
QKeySequence MenuBar1::ShortcutOf(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList parts = text.split(u'+');
    for (QString& part : parts) {
        if (part.compare(u"Cmd", Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Ctrl");
        else if (part.compare(u"Option", Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Alt");
        else if (part.size() > 1)
            part = part.left(1).toUpper() + part.mid(1).toLower();
    }
    return QKeySequence::fromString(parts.join(u'+'), QKeySequence::PortableText);
}

QMenuBar* MenuBar1::InstallOn(QMainWindow* window, MenuOwner* owner) {
    auto* bar = new QMenuBar(window);
    QMenu* menu = nullptr;
    for (const Row& item : mTable) {
        // A new menu starts whenever the menu name changes, so the rows of one menu must stay
        // together in the table; a name coming back later would open a second menu.
        if (!menu || menu->objectName() != item.menuName) {
            menu = bar->addMenu(item.menuCaption);
            menu->setObjectName(item.menuName);
            connect(menu, &QMenu::aboutToShow, this, &MenuBar1::EnableMenuItems);
        }
        QAction* action = item.isSeparator() ? menu->addSeparator() : menu->addAction(item.caption);
        action->setObjectName(item.name);
        action->setProperty("index", item.index);
        action->setProperty("menuName", item.menuName);
        // Separators keep their name and index, so Items can still find them, but they get no
        // shortcut and no handler.
        if (item.isSeparator()) continue;
        action->setShortcut(ShortcutOf(item.shortcut));
        // Quitting goes straight to the application object, so no window's handler can take it.
        // The role lets macOS move the item to its application menu.
        if (item.name == u"FileQuit") {
            action->setMenuRole(QAction::QuitRole);
            connect(action, &QAction::triggered, this, [] { App::ImplicitInstance()->Quit(); });
            continue;
        }
        const QString name = item.name;
        const int index = item.index;
        // A handler may destroy the window before it returns; the guarded pointer is then null and
        // the editing fallback is skipped.
        const QPointer<QMainWindow> target = window;
        connect(action, &QAction::triggered, this, [owner, name, index, target] {
            if (!MenuBar1::Dispatch(owner, name, index) && target) EditFocusedField(target, name);
        });
    }
    window->setMenuBar(bar);
    // The bar and window are guarded pointers but the owner is a plain one, so it must live as
    // long as they do.
    mInstalled.append({bar, window, owner});
    // This calls the new owner's Event_EnableMenuItems before InstallOn returns, so whatever that
    // method reads must be ready beforehand.
    EnableMenuItems();
    return bar;
}

bool MenuBar1::Dispatch(MenuOwner* owner, const QString& name, int index) {
    if (owner && owner->menuHandlers.Dispatch(name, index)) return true;
    return App::ImplicitInstance()->menuHandlers.Dispatch(name, index);
}

QList<QAction*> MenuBar1::matching(const QWidget* window, const QString& name, int index) const {
    QList<QAction*> found;
    for (const Installed& installed : mInstalled) {
        if (installed.bar.isNull() || (window && installed.window != window)) continue;
        // The search goes down through the menus to their actions. Unlike handler names, object
        // names are matched with their case.
        const QList<QAction*> actions = installed.bar->findChildren<QAction*>(name);
        for (QAction* action : actions) {
            if (index < 0 || action->property("index").toInt() == index) found << action;
        }
    }
    return found;
}

QList<QAction*> MenuBar1::Items(const QString& name, int index) const {
    return matching(nullptr, name, index);
}

QAction* MenuBar1::Item(const QWidget* window, const QString& name, int index) const {
    // A null window must not reach matching, where it would mean every bar.
    const QList<QAction*> found = window ? matching(window, name, index) : QList<QAction*>();
    return found.isEmpty() ? nullptr : found.first();
}

void MenuBar1::EnableMenuItems() {
    // Entries of destroyed windows go first, since the loops below use the bar and owner
    // unchecked.
    mInstalled.removeIf([](const Installed& i) { return i.bar.isNull() || i.window.isNull(); });
    for (const Installed& installed : mInstalled) {
        const QList<QAction*> actions = installed.bar->findChildren<QAction*>();
        for (QAction* action : actions)
            action->setEnabled(true);
    }
    // The application object goes first and the owners after it, so a window has the last word on
    // an item both set. An owner must not install a bar from here, as the loop is still walking
    // the list.
    App::ImplicitInstance()->Event_EnableMenuItems();
    for (const Installed& installed : mInstalled)
        installed.owner->Event_EnableMenuItems();
}

namespace {
// The editing item's standard work on a line edit or a text edit; false
// when the item is not an editing item.
template <class Field> bool editText(Field* field, const QString& name, bool hasSelection) {
    // On a read-only field the changing items do nothing yet still count as handled; copying and
    // selecting all go on working.
    const bool writable = !field->isReadOnly();
    if (name == u"EditUndo") {
        if (writable) field->undo();
    } else if (name == u"EditCut") {
        if (writable) field->cut();
    } else if (name == u"EditCopy") {
        field->copy();
    } else if (name == u"EditPaste") {
        if (writable) field->paste();
    } else if (name == u"EditClear") {
        // Inserting empty text replaces the selection with nothing. The selection test matters for
        // line edits, where del() without a selection would delete the character after the cursor.
        if (writable && hasSelection) field->insertPlainText(QString());
    } else if (name == u"EditSelectAll") {
        field->selectAll();
    } else {
        return false;
    }
    return true;
}

// A line edit has no insertPlainText: it clears its selection with del().
struct LineField {
    // Borrowed for the length of one EditFocusedField call, not owned.
    QLineEdit* edit;
    bool isReadOnly() const { return edit->isReadOnly(); }
    void undo() { edit->undo(); }
    void cut() { edit->cut(); }
    void copy() { edit->copy(); }
    void paste() { edit->paste(); }
    void insertPlainText(const QString&) { edit->del(); }
    void selectAll() { edit->selectAll(); }
};

// A list copies the texts of its selected rows, one a line, and selects all.
bool editList(QAbstractItemView* list, const QString& name) {
    if (name == u"EditSelectAll") {
        list->selectAll();
        return true;
    }
    if (name != u"EditCopy" || !list->selectionModel()) return false;
    QModelIndexList rows = list->selectionModel()->selectedIndexes();
    // The selection model promises no order. Sorting by row, then column, brings the cells of a
    // row side by side, as the loop below needs.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QStringList lines;
    // No cell has row -1, so the first one starts a line and last() is never called on an empty
    // list. Cells "a" and "b" of row 2 and "c" of row 5 give "a", a tab, "b", a newline, "c".
    int row = -1;
    for (const QModelIndex& cell : std::as_const(rows)) {
        const QString text = cell.data(Qt::DisplayRole).toString();
        if (cell.row() == row)
            lines.last() += u'\t' + text;
        else
            lines << text;
        row = cell.row();
    }
    // With nothing selected the clipboard keeps its content, though the command still counts as
    // handled.
    if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    return true;
}
} // namespace

bool MenuBar1::EditFocusedField(QWidget* window, const QString& name) {
    QWidget* focused = window->focusWidget();
    // An editable combo box can hold the focus itself while its text lives in an inner line edit.
    // One without a line edit matches none of the casts below and gives false, as does a window
    // with no focused widget.
    if (auto* combo = qobject_cast<QComboBox*>(focused); combo && combo->lineEdit())
        focused = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        LineField field{line};
        return editText(&field, name, line->hasSelectedText());
    }
    if (auto* text = qobject_cast<QTextEdit*>(focused))
        return editText(text, name, text->textCursor().hasSelection());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        return editText(plain, name, plain->textCursor().hasSelection());
    if (auto* list = qobject_cast<QAbstractItemView*>(focused)) return editList(list, name);
    return false;
}

bool MenuBar1::eventFilter(QObject* watched, QEvent* event) {
    // A text field claims Ctrl+arrows and other keys for itself before any
    // shortcut sees them: the menu's own shortcuts (but the editing ones,
    // which do in the field what the field does) go to the menu instead.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // The shortcut is looked up in the bar of the window holding the widget, so keys typed in a
    // separate dialog don't match that of the window behind it.
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const Installed& installed : std::as_const(mInstalled)) {
        if (installed.window != window || installed.bar.isNull()) continue;
        const QList<QAction*> actions = installed.bar->findChildren<QAction*>();
        for (const QAction* action : actions) {
            // A disabled item leaves its key to the field.
            if (action->shortcut() != keys || !action->isEnabled() ||
                action->property("menuName").toString() == u"EditMenu")
                continue;
            // Ignoring the event while stopping it here tells Qt that the field doesn't want the
            // key, so it goes on to the shortcuts: Ctrl+Left turns to the previous folio instead
            // of moving the cursor by a word.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
