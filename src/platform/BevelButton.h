#pragma once

#include <QStringList>
#include <QToolButton>

class QMenu;

// A push button that keeps no pressed state, optionally with a pop-up menu
// of rows. Its menu value is the index of the row last chosen; setting it by
// code raises nothing. `action` is raised by a press of a button without
// rows, and by the choice of a row (after the menu value has changed).
class BevelButton : public QToolButton {
    Q_OBJECT
public:
    explicit BevelButton(const QString& caption = {}, QWidget* parent = nullptr);

    // Replaces the menu's rows; an empty list makes a plain button again.
    void SetMenuRows(const QStringList& rows);
    QStringList MenuRows() const { return mRows; }
    int MenuValue() const { return mMenuValue; }
    void SetMenuValue(int value) { mMenuValue = value; }

signals:
    void action();

private:
    QMenu* mMenu = nullptr;
    QStringList mRows;
    int mMenuValue = 0;
};
