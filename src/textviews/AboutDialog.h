#pragma once

#include "platform/AppWindow.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

// The about box: the program's icon picture with the credits and the
// project caption over it, and a button that closes it. It changes nothing.
class AboutDialog : public AppWindow<AboutDialog, QDialog> {
    Q_OBJECT
public:
    AboutDialog();

    QLabel* Label1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* Label3 = nullptr;

    void PushButton1_Action();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Drawn from the top left corner; none when the picture cannot be had.
    QImage mBackdrop;
};
