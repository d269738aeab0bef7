#pragma once

#include "app/MenuBar1.h"
#include "platform/AppWindow.h"

#include <QMainWindow>

// The window of consultation mode.
class BrowserWindow : public AppWindow<BrowserWindow, QMainWindow>, public MenuOwner {
    Q_OBJECT
public:
    BrowserWindow();
};
