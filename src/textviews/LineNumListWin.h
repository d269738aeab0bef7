#pragma once

#include "app/MenuBar1.h"
#include "platform/AppWindow.h"

#include <QMainWindow>
#include <QStringList>

class BevelButton;
class QListWidget;
class QPushButton;

// A list of verse numbers to step through beside the browser: read from a
// file, typed row by row or pasted. Whenever a row becomes the selected one
// the browser goes to its verse. The list lives only in the window.
class LineNumListWin : public AppWindow<LineNumListWin, QMainWindow>, public MenuOwner {
    Q_OBJECT
public:
    LineNumListWin();

    QListWidget* LB = nullptr;
    BevelButton* ReadBT = nullptr;
    BevelButton* AddBT = nullptr;
    QPushButton* PushButton1 = nullptr;
    BevelButton* DelBT = nullptr;
    BevelButton* DelAllBT = nullptr;
    QPushButton* PushButton2 = nullptr;

    void LB_Change();
    void ReadBT_Action();
    void AddBT_Action();
    void PushButton1_Action();
    void DelBT_Action();
    void DelAllBT_Action();
    void PushButton2_Action();
    void AddMenuHandlers();
    bool _EditPaste_Action();

    // The rows a pasted text gives: every run of characters other than the
    // digits 0 to 9 separates two rows.
    static QStringList PastedRows(const QString& text);

protected:
    // Return steps ("OK"), Escape closes ("Annuler").
    void keyPressEvent(QKeyEvent* event) override;

private:
    void appendRow(const QString& text, bool editable);
};
