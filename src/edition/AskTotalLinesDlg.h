#pragma once

#include "platform/AppWindow.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Asks the total number of verses of a new list. Its answer is the text it
// leaves in the tool window's total field: the typed total, or "0" when the
// editor cancels (by Cancel, Escape or the close box).
class AskTotalLinesDlg : public AppWindow<AskTotalLinesDlg, QDialog> {
    Q_OBJECT
public:
    AskTotalLinesDlg();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextField1 = nullptr;
    QPushButton* OKbt = nullptr;
    QPushButton* PushButton1 = nullptr;

    bool TextField1_KeyDown(const QString& key);
    void TextField1_TextChange();
    void OKbt_Action();
    void PushButton1_Action();

    bool Event_CancelClose() override;
    void reject() override;
};
