#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

// While it lives, what the user does with the mouse and the keyboard is
// dropped, except in a modal box: a long task that keeps its windows
// painting takes no clicks, keys or shortcuts meanwhile (but the shortcuts
// it is given, such as the quit), and none of them is played back after
// it. No window closes meanwhile.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(const QList<QKeySequence>& passing = {});
    ~InputBlocker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QList<QKeySequence> mPassing;
};
