#pragma once

#include "app/MenuBar1.h"
#include "platform/AppWindow.h"

#include <QMainWindow>

// The main window of edition mode.
class ToolWindow : public AppWindow<ToolWindow, QMainWindow>, public MenuOwner {
    Q_OBJECT
public:
    ToolWindow();
};
