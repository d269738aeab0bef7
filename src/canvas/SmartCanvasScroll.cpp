// Scrolling and the mouse of the page canvas.
#include "canvas/SmartCanvas.h"

#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A position held inside 0..limit, computed wide so that no offset set from
// outside can overflow.
int clampScroll(qint64 value, int limit) {
    return int(std::clamp<qint64>(value, 0, std::max(0, limit)));
}

const QCursor& magnifierCursor() {
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 5));
        painter.drawEllipse(QPointF(12, 12), 8, 8);
        painter.drawLine(QPointF(18, 18), QPointF(28, 28));
        painter.setPen(QPen(Qt::black, 2.5));
        painter.drawEllipse(QPointF(12, 12), 8, 8);
        painter.drawLine(QPointF(18, 18), QPointF(28, 28));
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
        painter.drawLine(QPointF(12, 8), QPointF(12, 16));
        painter.end();
        return QCursor(pixmap, 12, 12);
    }();
    return cursor;
}
} // namespace

bool SmartCanvas::shiftHeld() const {
    // The keys as held now, not as recorded with the event.
    return Platform::current().modifiers().testFlag(Qt::ShiftModifier);
}

SmartCanvas::IntPair SmartCanvas::scrollLimits() const {
    return canvasScrollLimits(size(), Image.size(), Ratio);
}

void SmartCanvas::Event_MouseEnter() {
    if (Mode == 1) setCursor(Qt::OpenHandCursor);
}

void SmartCanvas::Event_MouseExit() {
    if (Mode == 1) unsetCursor();
}

void SmartCanvas::Event_MouseMove(int x, int y) {
    const bool shift = shiftHeld();
    if (shift)
        setCursor(magnifierCursor());
    else if (Mode != 0)
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(Qt::SizeFDiagCursor);
    if (pExtraText_FollowMouseMove && pExtraText_Apply && !shift) {
        moveBoxTo(x, y);
        Refresh();
    }
    pMousePosition = {x, y};
}

bool SmartCanvas::Event_MouseDown(int x, int y) {
    if (Image.isNull()) return false;
    Clickpostion = {x, y};
    if (SelectionMode) {
        StartPosition = {x, y};
        // A click without a drag selects nothing, not the last rectangle.
        EndPosition = {x, y};
        return true;
    }
    if (Mode != 0 && !shiftHeld()) {
        StartPosition = {x, y};
        setCursor(Qt::ClosedHandCursor);
        return true;
    }
    return false;
}

void SmartCanvas::Event_MouseDrag(int x, int y) {
    if (SelectionMode) {
        EndPosition = {x, y};
        Refresh();
    } else if (Mode != 0 && !shiftHeld()) {
        NormalScroll(x, y);
    }
}

void SmartCanvas::Event_MouseUp(int x, int y) {
    if (SelectionMode) {
        mGetSelectedImage();
        return;
    }
    const bool shift = shiftHeld();
    if (Mode != 0 && !shift) {
        ScrollPosition = FinalScrollPosition;
        setCursor(Qt::OpenHandCursor);
    } else {
        // A drag released with Shift is not taken: forget the position it
        // showed, so the next click does not jump to it.
        FinalScrollPosition = ScrollPosition;
    }
    if (pExtraText_Apply && !shift) {
        // The box moves to the release point; one repaint shows it there.
        setCursor(Qt::IBeamCursor);
        moveBoxTo(x, y);
    }
    Refresh();
}

int SmartCanvas::takeWhole(double& rest, double amount) {
    rest += amount;
    const int step = whole(rest);
    rest -= step;
    return step;
}

bool SmartCanvas::Event_MouseWheel(int, int, int deltaX, int deltaY) {
    if (!Image.isNull() && UseMouseWheel && ratioUsable()) {
        // On an enlarged page a small step is less than a picture pixel: it
        // is kept and counts with the next, never dropped.
        SmartScroll(takeWhole(mWheelRest[0], deltaX / Ratio),
                    takeWhole(mWheelRest[1], -deltaY / Ratio));
    }
    return true;
}

void SmartCanvas::NormalScroll(int x, int y) {
    if (!ratioUsable()) return;
    // Measured from the press each time, so no rounding builds up.
    const int dX = whole((StartPosition[0] - x) / Ratio);
    const int dY = whole((StartPosition[1] - y) / Ratio);
    const IntPair limits = scrollLimits();
    const IntPair saved = ScrollPosition;
    ScrollPosition = {clampScroll(qint64(saved[0]) + dX, limits[0]),
                      clampScroll(qint64(saved[1]) + dY, limits[1])};
    FinalScrollPosition = ScrollPosition;
    Refresh();
    ScrollPosition = saved;
}

void SmartCanvas::SmartScroll(int dx, int dy) {
    const IntPair limits = scrollLimits();
    ScrollPosition = {clampScroll(qint64(ScrollPosition[0]) + dx, limits[0]),
                      clampScroll(qint64(ScrollPosition[1]) - dy, limits[1])};
    FinalScrollPosition = ScrollPosition;
    Refresh();
}

void SmartCanvas::mJumpScroll_vertical(int direction) {
    if (Image.isNull() || !ratioUsable() || (direction != 0 && direction != 1)) return;
    const double R = Ratio;
    const int H = height();
    const int h = Image.height();
    const qint64 S = ScrollPosition[1];
    // The overlap is 50 picture pixels, but never more than half a view: on
    // a very small view a jump down must still go down.
    const int overlap = std::max(0, std::min(50, whole(H / R / 2)));
    qint64 target = 0;
    int row = 0;
    QColor colour;
    QString label;
    if (direction == 0) {
        const qint64 L = whole(S - H / R + overlap);
        if (L >= 0) {
            target = L;
            row = whole(H - R * overlap);
            colour = QColor(255, 0, 0);
            label = QString::number(L) + u'\n' + QString::number(h);
        } else if (S == 0) {
            Refresh();
            return;
        } else {
            target = 0;
            row = whole(H - std::abs(L * R));
            colour = QColor(0, 255, 0);
            label = QStringLiteral("Highest");
        }
    } else {
        const qint64 M = std::max(0, whole(h - H / R));
        const qint64 N = whole(H / R - overlap) + S;
        if (M >= N) {
            target = N;
            row = whole(R * overlap);
            colour = QColor(255, 0, 0);
            label = QString::number(N) + u'\n' + QString::number(h);
        } else if (S == M) {
            Refresh();
            return;
        } else {
            row = saturatedInt(H - qint64(whole((M - S + overlap) * R)));
            target = M;
            colour = QColor(0, 255, 0);
            label = QStringLiteral("Lowest");
        }
    }
    ScrollPosition[1] = saturatedInt(target);
    FinalScrollPosition[1] = ScrollPosition[1];
    Refresh();
    mSurfaceFont.setItalic(true);
    drawOver(Marker{row, colour, label});
}

void SmartCanvas::mCompleteScroll_vertical(int direction) {
    if (direction == 0) {
        ScrollPosition[1] = 0;
        FinalScrollPosition[1] = 0;
        Refresh();
    } else if (direction == 1) {
        ScrollPosition[1] = scrollLimits()[1];
        FinalScrollPosition[1] = ScrollPosition[1];
        Refresh();
        if (Image.isNull() || !ratioUsable()) return;
        const int H = height();
        const int C = whole(Image.height() * Ratio - H);
        if (C >= 0 && H - C >= 0) drawOver(Marker{H - C, QColor(255, 0, 0), QString()});
    }
}

void SmartCanvas::GetScrollPosition(std::array<int, 4>& a) const {
    if (!hasDrawingSurface()) return;
    const IntPair limits = scrollLimits();
    a = {limits[0], limits[1], ScrollPosition[0], ScrollPosition[1]};
}

void SmartCanvas::SetScrollPosition(int x, int y) {
    ScrollPosition = {x, y};
    FinalScrollPosition = {x, y};
    mWheelRest[0] = mWheelRest[1] = 0.0;
}

int SmartCanvas::AccessiblOrNot_Vertical(int y) {
    const int H = height();
    if (!Image.isNull() && ratioUsable() && H < whole(Image.height() * Ratio)) {
        const double row = (double(y) - ScrollPosition[1]) * Ratio;
        if (0.1 * H < row && row < 0.9 * H) {
            pAccessiblePosition[1] = QStringLiteral("true");
            return 0;
        }
        pAccessiblePosition[1] = QStringLiteral("False");
        return row >= 0.9 * H ? 1 : -1;
    }
    pAccessiblePosition[1] = QStringLiteral("true");
    return 0;
}

void SmartCanvas::mConvertPosition(IntPair& p) const {
    p[0] = whole((double(p[0]) - ScrollPosition[0]) * Ratio);
    p[1] = whole((double(p[1]) - ScrollPosition[1]) * Ratio);
}

void SmartCanvas::enterEvent(QEnterEvent*) {
    Event_MouseEnter();
}

void SmartCanvas::leaveEvent(QEvent*) {
    Event_MouseExit();
}

void SmartCanvas::mousePressEvent(QMouseEvent* event) {
    // Qt's press is always taken, to keep the mouse grab; whether drag and
    // release follow is the canvas's own answer.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    mPressTaken = Event_MouseDown(at.x(), at.y());
}

void SmartCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->buttons() == Qt::NoButton)
        Event_MouseMove(at.x(), at.y());
    else if (mPressTaken)
        Event_MouseDrag(at.x(), at.y());
}

void SmartCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !mPressTaken) return;
    mPressTaken = false;
    const QPoint at = event->position().toPoint();
    Event_MouseUp(at.x(), at.y());
}

void SmartCanvas::wheelEvent(QWheelEvent* event) {
    // Positive deltas move the view right and down the page. A notch of the
    // wheel moves it by the desktop's lines of 20 canvas pixels each.
    int deltaX = 0;
    int deltaY = 0;
    if (!event->pixelDelta().isNull()) {
        deltaX = -event->pixelDelta().x();
        deltaY = -event->pixelDelta().y();
    } else {
        // A fine wheel reports parts of a notch: the parts add up.
        const double perNotch = 20.0 * QApplication::wheelScrollLines();
        deltaX = takeWhole(mWheelCanvasRest[0], -event->angleDelta().x() / 120.0 * perNotch);
        deltaY = takeWhole(mWheelCanvasRest[1], -event->angleDelta().y() / 120.0 * perNotch);
    }
    const QPoint at = event->position().toPoint();
    Event_MouseWheel(at.x(), at.y(), deltaX, deltaY);
    event->accept();
}
