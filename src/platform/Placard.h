#pragma once

#include <QFrame>

// A raised panel that holds a group of controls; disabling or hiding it
// disables or hides everything on it.
class Placard : public QFrame {
    Q_OBJECT
public:
    explicit Placard(QWidget* parent = nullptr);
};
