#pragma once

// What the canvas tests share: a look at the canvas's private state, the
// canvas at the browser's size, generated pages and the mouse as a user
// moves it.

#include "canvas/SmartCanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <memory>

struct SmartCanvasProbe {
    static SmartCanvas::IntPair scroll(const SmartCanvas& c) { return c.ScrollPosition; }
    static SmartCanvas::IntPair finalScroll(const SmartCanvas& c) { return c.FinalScrollPosition; }
    static int boxWidth(const SmartCanvas& c) { return c.pExtraText_Width; }
    static int boxFontSize(const SmartCanvas& c) { return c.pExtraText_FontSize; }
    // The working picture as the page shows it: its labels drawn in.
    static QImage labelled(const SmartCanvas& c) {
        QImage picture = c.Image.copy();
        QPainter g(&picture);
        c.drawLabels(g);
        return picture;
    }
    static int labels(const SmartCanvas& c) { return int(c.mLabels.size()); }
};

// The browser's canvas at its design size, shown and on screen (a canvas of
// no size never is), so repaints run at once.
inline std::unique_ptr<SmartCanvas> shownCanvas(int width = 659, int height = 824) {
    auto canvas = std::make_unique<SmartCanvas>();
    canvas->setFixedSize(width, height);
    canvas->show();
    if (width > 0 && height > 0 && !QTest::qWaitForWindowExposed(canvas.get())) return nullptr;
    return canvas;
}

// A page of 100-pixel blocks, each of its own colour, so where a block shows
// on the canvas tells which part of the page is shown there.
inline QRgb blockColour(int x, int y) {
    return qRgb((x / 100) * 9 % 250, (y / 100) * 7 % 250, 200);
}

inline QImage blockPage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = blockColour(x, y);
    }
    return page;
}

// What the screen shows of a widget now (a canvas, alone or in its
// window), read without painting it again: what was drawn over the last
// repaint is still there.
inline QImage shown(QWidget& widget) {
    QWidget* window = widget.window();
    const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
    return whole.copy(QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()))
        .convertToFormat(QImage::Format_RGB32);
}

inline void mouse(SmartCanvas& canvas, QEvent::Type type, QPoint at,
                  Qt::MouseButtons held = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), canvas.mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
}

inline void press(SmartCanvas& canvas, QPoint at) {
    mouse(canvas, QEvent::MouseButtonPress, at);
}
inline void dragTo(SmartCanvas& canvas, QPoint at) {
    mouse(canvas, QEvent::MouseMove, at);
}
inline void release(SmartCanvas& canvas, QPoint at) {
    mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A wheel step of the given pixel deltas as the desktop reports them
// (negative y: towards the user, down the page).
inline bool wheel(SmartCanvas& canvas, QPoint pixelDelta) {
    QWheelEvent event(QPointF(100, 100), canvas.mapToGlobal(QPointF(100, 100)), pixelDelta,
                      QPoint(0, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    event.ignore();
    QApplication::sendEvent(&canvas, &event);
    return event.isAccepted();
}
