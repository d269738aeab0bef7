#pragma once

#include "platform/AppWindow.h"

#include <QDialog>

class BevelButton;
class QListWidget;
class QPushButton;

// The ordered list of note files of the folder open in the browser: add,
// remove, reorder; "OK" replaces the browser's list, "Cancel" (Escape, the
// close box) changes nothing. The other windows take no input while it is
// open, though the code that shows it does not wait.
class NotesDialog : public AppWindow<NotesDialog, QDialog> {
    Q_OBJECT
public:
    NotesDialog();

    // One row per note file: its name shown, its absolute path as the row's
    // tag (Qt::UserRole).
    QListWidget* LB = nullptr;
    BevelButton* BevelButton1 = nullptr;
    BevelButton* BevelButton2 = nullptr;
    BevelButton* BevelButton3 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

    void Event_Open() override;
    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();
    void PushButton1_Action();
    void PushButton2_Action();

private:
    void appendRow(const QString& path);
};
