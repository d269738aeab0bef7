#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

// The text a key-down handler sees for a Qt key event: forward delete is
// character 127; keys without text (arrows, function keys) give the empty
// text.
QString keyDownText(const QKeyEvent* event);

// Runs a key-down handler on every key pressed in a field; a handler that
// answers true refuses the key.
class KeyDownFilter : public QObject {
public:
    using Handler = std::function<bool(const QString& key)>;
    KeyDownFilter(QWidget* field, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler mHandler;
};
