/*
 * Turns a press or a menu choice into the same signal, with mRows deciding whether a plain press
 * raises it.
 */
#include "platform/BevelButton.h"

#include <QMenu>

BevelButton::BevelButton(const QString& caption, QWidget* parent)
    : QToolButton(parent) {
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (mRows.isEmpty()) emit action();
    });
}

void BevelButton::SetMenuRows(const QStringList& rows) {
    mRows = rows;
    // One menu is made on first need and reused; clearing it deletes the old actions, and with
    // them the handlers holding old indexes.
    if (!mMenu) mMenu = new QMenu(this);
    mMenu->clear();
    for (int i = 0; i < rows.size(); ++i) {
        mMenu->addAction(rows.at(i), this, [this, i] {
            mMenuValue = i;
            emit action();
        });
    }
    setPopupMode(rows.isEmpty() ? QToolButton::DelayedPopup : QToolButton::InstantPopup);
    setMenu(rows.isEmpty() ? nullptr : mMenu);
}
