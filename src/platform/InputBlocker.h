#pragma once

#include <QObject>

// While it lives, what the user does with the mouse and the keyboard is
// dropped, except in a modal box: a long task that keeps its windows
// painting takes no clicks, keys or shortcuts meanwhile, and none of them
// is played back after it.
class InputBlocker : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
