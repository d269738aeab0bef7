// Display modes, painting, the selection cut-out, verse labels and the text
// box of the page canvas.
#include "canvas/SmartCanvas.h"

#include "platform/TextFile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// "System" and the empty name stand for the application's own font.
QFont fontNamed(const QString& name) {
    if (name.isEmpty() || name.compare(u"System", Qt::CaseInsensitive) == 0)
        return QApplication::font();
    QFont font(name);
    return font;
}

constexpr int kWrapFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

int wrappedHeight(const QFont& font, const QString& text, int wrapWidth) {
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, std::max(1, wrapWidth), INT_MAX / 4), kWrapFlags, text)
        .height();
}
} // namespace

double canvasDisplayRatio(int mode, QSize canvas, QSize picture, double previous) {
    if (picture.isEmpty()) return previous;
    const double W = canvas.width();
    const double H = canvas.height();
    const double w = picture.width();
    const double h = picture.height();
    switch (mode) {
    case 0:
        if (h < H && w < W) return 1.0;
        return std::min(H / h, W / w);
    case 1:
        return 1.0;
    case 2:
    case 3:
    case 4:
        return W / w;
    case 5:
        return H / h;
    default:
        return previous;
    }
}

QSize canvasDestinationSize(int mode, QSize canvas, QSize picture, double ratio) {
    QSize destination(whole(picture.width() * ratio), whole(picture.height() * ratio));
    // w * (W / w) may come out a hair below W: the fitted side is the
    // canvas's side itself, not a truncated product one pixel short.
    if (mode < 0 || mode > 5 || mode == 1 || picture.isEmpty()) return destination;
    if (ratio == double(canvas.width()) / picture.width()) destination.setWidth(canvas.width());
    if (ratio == double(canvas.height()) / picture.height()) destination.setHeight(canvas.height());
    return destination;
}

bool canvasScrollsHorizontally(int mode) {
    return mode == 1 || mode == 5;
}

bool canvasScrollsVertically(int mode) {
    return mode >= 1 && mode <= 4;
}

std::array<int, 2> canvasScrollLimits(QSize canvas, QSize picture, double ratio) {
    if (picture.isEmpty() || !(ratio > 0.0) || !std::isfinite(ratio)) return {0, 0};
    return {whole(std::max(0.0, picture.width() - canvas.width() / ratio)),
            whole(std::max(0.0, picture.height() - canvas.height() / ratio))};
}

CanvasBoxPlace canvasBoxPlace(const CanvasBoxAnchor& anchor, double ratio, QPoint scrollShown,
                              int pictureWidth) {
    // Reckoned in reals and held within the limit: neither a page point, an
    // offset nor a scroll offset at the end of its range may overflow.
    const auto held = [](double value) {
        return std::clamp(whole(std::round(value)), -kCanvasBoxLimit, kCanvasBoxLimit);
    };
    CanvasBoxPlace place;
    place.x = held((anchor.page.x() - scrollShown.x()) * ratio + anchor.offset.x());
    place.y = held((anchor.page.y() - scrollShown.y()) * ratio + anchor.offset.y());
    // The picture's right edge lies where the page's own left edge is moved
    // by the same scroll as the box: the width does not depend on it.
    const double unscrolledX = held(anchor.page.x() * ratio + anchor.offset.x());
    if (anchor.pageWidth > 0)
        place.width = held(anchor.pageWidth * ratio);
    else if (anchor.width > 0)
        place.width = std::min(anchor.width, kCanvasBoxLimit);
    else
        place.width = held(double(pictureWidth) * ratio - unscrolledX);
    if (place.width <= 0) place.width = 200;
    return place;
}

bool SmartCanvas::ratioUsable() const {
    return Ratio > 0.0 && std::isfinite(Ratio);
}

void SmartCanvas::updateView() {
    if (!Image.isNull()) Ratio = canvasDisplayRatio(Mode, size(), Image.size(), Ratio);
    if (!mBoxAnchor) return;
    const CanvasBoxPlace place = canvasBoxPlace(
        *mBoxAnchor, Ratio, QPoint(scrollXShown(ScrollPosition), scrollYShown(ScrollPosition)),
        Image.width());
    pExtraText_x = place.x;
    pExtraText_y = place.y;
    pExtraText_Width = place.width;
}

void SmartCanvas::moveBoxTo(int x, int y) {
    pExtraText_x = x;
    pExtraText_y = y;
    if (!mBoxAnchor) return;
    if (!ratioUsable()) {
        mBoxAnchor.reset();
        return;
    }
    // The page point under the corner and the width on the page, in reals:
    // shown again at this scale they give back these very pixels, and at
    // another they follow the page.
    const double pageWidth = mBoxAnchor->pageWidth > 0
                                 ? mBoxAnchor->pageWidth
                                 : (pExtraText_Width > 0 ? pExtraText_Width : 200) / Ratio;
    mBoxAnchor = CanvasBoxAnchor{
        QPointF(x / Ratio + scrollXShown(ScrollPosition), y / Ratio + scrollYShown(ScrollPosition)),
        QPoint(), 0, pageWidth};
}

void SmartCanvas::mExtraTextAnchor(QPoint page, QPoint offset, int width) {
    mBoxAnchor = CanvasBoxAnchor{QPointF(page), offset, width};
    updateView();
}

void SmartCanvas::Refresh() {
    // What was drawn over the last repaint goes with this one, even when the
    // canvas is not painted now.
    mOverlays.clear();
    // Labels belong to the working picture: without one there are none.
    if (Image.isNull()) mLabels.clear();
    repaintNow();
}

void SmartCanvas::repaintNow() {
    // A hidden canvas paints nothing, but its ratio must still follow the
    // mode and the size: callers read it to place labels and the box.
    updateView();
    if (isVisible()) repaint();
}

bool SmartCanvas::hasDrawingSurface() const {
    return testAttribute(Qt::WA_WState_Created);
}

void SmartCanvas::drawOver(const Overlay& overlay) {
    if (!isVisible()) return;
    mOverlays.append(overlay);
    mShowingOverlay = true;
    repaintNow();
    mShowingOverlay = false;
}

void SmartCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), palette().color(QPalette::Window));
    Event_Paint(g);
    if (mShowingOverlay) {
        // Everything drawn over the page since the last repaint is still on
        // the screen, the newest on top.
        for (const Overlay& overlay : std::as_const(mOverlays)) {
            if (const auto* box = std::get_if<ExtraTextBox>(&overlay))
                drawBox(g, *box);
            else
                drawMarker(g, std::get<Marker>(overlay));
        }
    } else {
        // Any other paint is the next repaint: it shows the canvas without
        // them.
        mOverlays.clear();
    }
}

void SmartCanvas::Event_Paint(QPainter& g) {
    if (Image.isNull()) return;
    updateView();
    // The page fills a destination of whole pixels, w * R by h * R.
    const QSize destination = canvasDestinationSize(Mode, size(), Image.size(), Ratio);
    if (Mode >= 0 && Mode <= 5 && ratioUsable() && !destination.isEmpty()) {
        const double scaleX = double(destination.width()) / Image.width();
        const double scaleY = double(destination.height()) / Image.height();
        const QPointF origin(-scrollXShown(ScrollPosition) * scaleX,
                             -scrollYShown(ScrollPosition) * scaleY);
        g.save();
        g.setRenderHint(QPainter::SmoothPixmapTransform, destination != Image.size());
        // Drawn whole at the offset rather than from a source rectangle, so
        // an offset outside the picture shows blank canvas and loses no rows.
        g.drawImage(QRectF(origin, QSizeF(destination)), Image, QRectF(Image.rect()));
        if (!mLabels.isEmpty()) {
            // The labels lie on the page: scrolled and scaled with it.
            g.translate(origin);
            g.scale(scaleX, scaleY);
            g.setClipRect(Image.rect());
            drawLabels(g);
        }
        g.restore();
    }
    if (SelectionMode) drawSelection(g);
    if (pExtraText_Apply && !pExtraText_Text.isEmpty()) drawBox(g, currentBox());
}

int SmartCanvas::scrollXShown(const IntPair& scroll) const {
    return canvasScrollsHorizontally(Mode) ? scroll[0] : 0;
}

int SmartCanvas::scrollYShown(const IntPair& scroll) const {
    return canvasScrollsVertically(Mode) ? scroll[1] : 0;
}

void SmartCanvas::drawSelection(QPainter& g) const {
    const QRect selection(
        std::min(StartPosition[0], EndPosition[0]), std::min(StartPosition[1], EndPosition[1]),
        std::abs(EndPosition[0] - StartPosition[0]), std::abs(EndPosition[1] - StartPosition[1]));
    if (selection.isEmpty()) return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(QColor(0, 255, 0), 1));
    g.setBrush(Qt::NoBrush);
    // A one-pixel outline covering exactly the rectangle's pixels.
    g.drawRect(selection.adjusted(0, 0, -1, -1));
    g.restore();
}

void SmartCanvas::mGetSelectedImage() {
    if (Image.isNull() || !ratioUsable()) {
        SelectedImage = QImage();
        return;
    }
    // The canvas rectangle in picture pixels, counting the scroll offset of
    // the axes the mode scrolls, so a scrolled view cuts what it shows.
    const int left =
        whole(std::min(StartPosition[0], EndPosition[0]) / Ratio) + scrollXShown(ScrollPosition);
    const int top =
        whole(std::min(StartPosition[1], EndPosition[1]) / Ratio) + scrollYShown(ScrollPosition);
    const int width = whole(std::abs(StartPosition[0] - EndPosition[0]) / Ratio);
    const int height = whole(std::abs(StartPosition[1] - EndPosition[1]) / Ratio);
    if (height <= 0) {
        SelectedImage = QImage();
        return;
    }
    QImage cut(width + 20, height, QImage::Format_RGB32);
    cut.fill(Qt::white);
    QPainter painter(&cut);
    painter.drawImage(QPoint(20, 0), Image, QRect(left, top, width, height));
    // The cut-out shows the labels as the page shows them.
    painter.setClipRect(QRect(20, 0, width, height));
    painter.translate(20 - left, -top);
    drawLabels(painter);
    painter.end();
    SelectedImage = cut;
}

void SmartCanvas::mSuperDraw(const QList<int>& xs, const QList<int>& ys, const QStringList& labels,
                             const QString& prefix, const QString& suffix, int size,
                             const QString& font, const QColor& colour) {
    if (xs.size() != ys.size() || ys.size() != labels.size()) return;
    // No page, no labels (the caller checks first; nothing to draw over).
    if (Image.isNull()) return;
    if (!xs.isEmpty()) {
        QFont labelFont = fontNamed(font);
        // Pixel sizes: a size means page pixels, whatever the file's
        // resolution.
        if (size > 0) labelFont.setPixelSize(size);
        labelFont.setBold(true);
        if (!mImageAntiAlias) labelFont.setStyleStrategy(QFont::NoAntialias);
        for (qsizetype i = 0; i < xs.size(); ++i) {
            Label label{QPointF(), prefix + labels[i] + suffix, {}, colour};
            label.shape = shapedLabel(label.text, labelFont);
            label.at =
                QPointF(double(std::max<qint64>(qint64(xs[i]) - label.shape.width, 0)), ys[i]);
            // Drawn over an earlier label of the same text at the same place,
            // it hides that one: only the later is kept, so redrawing the
            // labels again and again holds no more of them.
            mLabels.removeIf([&label](const Label& earlier) {
                return earlier.at == label.at && earlier.text == label.text;
            });
            mLabels.append(label);
        }
    }
    Refresh();
}

const SmartCanvas::ShapedText& SmartCanvas::shapedLabel(const QString& text, const QFont& font) {
    // A page holds some dozens of verses: the bound only stops a long
    // session of page turns from piling up shapes.
    constexpr qsizetype kMostShapes = 2000;
    if (font != mShapesFont || mShapes.size() >= kMostShapes) {
        mShapes.clear();
        mShapesFont = font;
    }
    const auto held = mShapes.constFind(text);
    if (held != mShapes.cend()) return *held;
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return *mShapes.insert(
        text, ShapedText{line.glyphRuns(), line.ascent(), qRound(line.horizontalAdvance())});
}

void SmartCanvas::drawLabels(QPainter& g) const {
    g.setRenderHint(QPainter::Antialiasing, mImageAntiAlias);
    g.setRenderHint(QPainter::TextAntialiasing, mImageAntiAlias);
    for (const Label& label : mLabels) {
        g.setPen(label.colour);
        const QPointF top = label.at - QPointF(0.0, label.shape.ascent);
        for (const QGlyphRun& run : label.shape.glyphs)
            g.drawGlyphRun(top, run);
    }
}

SmartCanvas::ExtraTextBox SmartCanvas::currentBox() {
    // A width of 0 (or below, which would make a box of negative size)
    // stands for 200, and stays so.
    if (pExtraText_Width <= 0) pExtraText_Width = 200;
    ExtraTextBox box;
    box.x = pExtraText_x;
    box.y = pExtraText_y;
    box.width = pExtraText_Width;
    box.size = pExtraText_FontSize > 0 ? pExtraText_FontSize : 14;
    box.font = fontNamed(pExtraText_FontName);
    box.font.setPixelSize(box.size);
    box.font.setBold(pExtraText_Bold);
    box.font.setItalic(pExtraText_Italic);
    box.fill = pExtraText_BGColor;
    box.color = pExtraText_Color;
    box.text = pExtraText_Text;
    mSurfaceFont = box.font;
    return box;
}

void SmartCanvas::drawBox(QPainter& g, const ExtraTextBox& box) const {
    const int wrap = std::max(1, box.width - 20);
    const int textHeight = wrappedHeight(box.font, box.text, wrap);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    if (box.withBackground) {
        const QRect frame(box.x, box.y, box.width, textHeight + 10);
        g.fillRect(frame, box.fill);
        g.setPen(QPen(box.color, 1));
        g.setBrush(Qt::NoBrush);
        g.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    // The lines lie inside the frame, 5 pixels below its top and above its
    // bottom: a first baseline at half the text size below the top would
    // raise a large font's first line above the box.
    g.setFont(box.font);
    g.setPen(box.color);
    g.drawText(QRect(box.x + 15, box.y + 5, wrap, textHeight), kWrapFlags, box.text);
    g.restore();
}

void SmartCanvas::drawMarker(QPainter& g, const Marker& marker) const {
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(marker.color, 1));
    g.drawLine(0, marker.row, width(), marker.row);
    if (!marker.label.isEmpty()) {
        QFont font = mSurfaceFont;
        font.setItalic(true);
        const QFontMetrics metrics(font);
        g.setFont(font);
        g.drawText(QRect(5, marker.row - metrics.ascent(), 50, INT_MAX / 4), kWrapFlags,
                   marker.label);
    }
    g.restore();
}

void SmartCanvas::mDrawExtraText() {
    if (pExtraText_Text.isEmpty()) return;
    // A box laid on the page is drawn where the page lies now.
    updateView();
    drawOver(currentBox());
}

void SmartCanvas::mDrawExtraText_withoutBacgrround() {
    if (pExtraText_Text.isEmpty()) return;
    updateView();
    ExtraTextBox box = currentBox();
    box.withBackground = false;
    drawOver(box);
}

void SmartCanvas::mExtraTextSettings(const QString& font, int size, bool bold, bool italic,
                                     int width, const QColor& textColor, const QColor& fillColor,
                                     bool shown) {
    pExtraText_FontName = font;
    pExtraText_FontSize = size;
    pExtraText_Bold = bold;
    pExtraText_Italic = italic;
    pExtraText_Width = width;
    pExtraText_Color = textColor;
    pExtraText_BGColor = fillColor;
    pExtraText_Apply = shown;
}

void SmartCanvas::mExtraTextMove(const QString& key) {
    if (!pExtraText_Apply || key.isEmpty()) return;
    int x = pExtraText_x;
    int y = pExtraText_y;
    switch (key.at(0).unicode()) {
    case 30:
        y = std::max(0, y - pExtraText_Step[1]);
        break;
    case 31:
        y = std::min(height(), y + pExtraText_Step[1]);
        break;
    case 28:
        x = std::max(0, x - pExtraText_Step[0]);
        break;
    case 29:
        x = std::min(width(), x + pExtraText_Step[0]);
        break;
    default:
        break;
    }
    moveBoxTo(x, y);
    // One repaint with the box at its new place, never a copy left behind
    // at the old one.
    Refresh();
}

void SmartCanvas::mExtraText_SetText(const QString& text) {
    pExtraText_Text = text;
}

void SmartCanvas::mExtraText_SetWidth(int width) {
    pExtraText_Width = width;
}

void SmartCanvas::mExtraText_SetTextColor(const QColor& colour) {
    pExtraText_Color = colour;
}

int SmartCanvas::GetStringHeight(const QString& text, int wrapWidth) const {
    return wrappedHeight(mSurfaceFont, text, wrapWidth);
}
