#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenuBar;

// The handlers an object binds to menu item names (matched ignoring case).
// A set's handler gets the index of the chosen item; every handler answers
// true when it handled the command.
class MenuHandlers {
public:
    using Handler = std::function<bool(int index)>;
    void Bind(const QString& name, Handler handler);
    // False when nothing is bound to the name or the handler declined.
    bool Dispatch(const QString& name, int index) const;

private:
    QHash<QString, Handler> mHandlers;
};

// An object that serves menu items: a window that installs the menu bar, or
// the application object.
class MenuOwner {
public:
    virtual ~MenuOwner() = default;
    // Sets the items it cares about, after every item was enabled.
    virtual void Event_EnableMenuItems() {}
    MenuHandlers menuHandlers;
};

// The program's one menu bar: one table of menus and items from which each
// installing window builds its own bar. A chosen item goes by name to the
// window's handlers, then to the application object.
class MenuBar1 : public QObject {
public:
    struct Row {
        QString menuName;
        QString menuCaption;
        QString name;
        int index = -1; // -1: not a member of a set
        QString caption;
        QString shortcut; // as the table writes it: "Cmd+Shift+UP"
        bool isSeparator() const { return caption == u"-"; }
    };

    static MenuBar1* ImplicitInstance();

    const QList<Row>& Table() const { return mTable; }
    // "Cmd" is Ctrl, "Option" Alt; arrow names in any case.
    static QKeySequence ShortcutOf(const QString& text);

    // Builds the window's menu bar from the table and keeps it up to date.
    QMenuBar* InstallOn(QMainWindow* window, MenuOwner* owner);
    // The item of that name and index (-1: any) in every installed bar.
    QList<QAction*> Items(const QString& name, int index = -1) const;
    // The item in one window's bar; nullptr when the window has none.
    QAction* Item(const QWidget* window, const QString& name, int index = -1) const;
    // Enables every item, then lets the application object and each owner
    // set theirs; runs before a menu shows and on every mode change.
    void EnableMenuItems();
    // What choosing an item does: the window's handlers, then the
    // application object's.
    static bool Dispatch(MenuOwner* owner, const QString& name, int index);
    // An editing item (undo, cut, copy, paste, clear, select all) no handler
    // took: its standard work on the window's focused text field or list.
    // False when that widget has nothing to do with it.
    static bool EditFocusedField(QWidget* window, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBar1();
    // The items of that name and index in one window's bar, or in every bar
    // when window is null.
    QList<QAction*> matching(const QWidget* window, const QString& name, int index) const;
    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled2();

    struct Installed {
        QPointer<QMenuBar> bar;
        QPointer<QMainWindow> window;
        MenuOwner* owner;
    };
    QList<Row> mTable;
    QList<Installed> mInstalled;
};
