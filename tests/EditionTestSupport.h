#pragma once

#include "TestSupport.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"

// Closes the edition windows a test left open, without saving its list or
// its window boxes, and makes sure they are gone.
inline void closeEditionWindows() {
    ScriptedPlatform quiet;
    if (ToolWindow* tool = ToolWindow::OpenInstance()) {
        tool->LB->removeAllRows();
        tool->pPrefFi.clear();
        tool->Close();
    }
    if (CanvasWin* canvas = CanvasWin::OpenInstance()) canvas->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ToolWindow::OpenInstance());
    QVERIFY(!CanvasWin::OpenInstance());
}
