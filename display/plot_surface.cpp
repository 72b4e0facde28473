// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/plot_surface.h"

#include <QPainter>
#include <QPaintEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace display {

namespace {

// The grid's colour: the toolkit's default line colour.
const QColor kStaticLineColour = Qt::black;
// Dotted grid lines: one pixel on, two off.
constexpr double kDotSpacing = 3;

// Surface pixel (x, y) is the square from (x, y) to (x + 1, y + 1). An
// odd-width line runs through the middle of its pixels, so it covers them
// whole and a sloped line rounds to the nearest pixel; an even-width one runs
// along pixel edges. Placed this way a line covers the same surface pixels
// at every device pixel ratio.
QPointF rasterOffset(int width)
{
    return width % 2 == 1 ? QPointF(0.5, 0.5) : QPointF(0, 0);
}

// The square a line of this width covers at an end point.
QRectF pixelSquare(QPointF point, int width)
{
    const int half = width / 2;
    return {std::floor(point.x() + 0.5) - half, std::floor(point.y() + 0.5) - half, double(width), double(width)};
}

void strokeLine(QPainter& painter, const QLineF& line, const QColor& colour, int width)
{
    width = std::max(width, 1);
    if (line.p1() == line.p2()) {
        // A line of no length is the square at its point (Qt would draw it off by a pixel).
        painter.fillRect(pixelSquare(line.p1(), width), colour);
        return;
    }
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawLine(line.translated(rasterOffset(width)));
}

// One dot every third pixel along the line, from its start.
template <typename DrawDot>
void forEachDot(const QLineF& line, DrawDot drawDot)
{
    const double length = line.length();
    for (double along = 0; along <= length; along += kDotSpacing)
        drawDot(pixelSquare(line.pointAt(length > 0 ? along / length : 0), 1));
}

void dotLine(QPainter& painter, const QLineF& line, const QColor& colour)
{
    forEachDot(line, [&](const QRectF& dot) { painter.fillRect(dot, colour); });
}

// The same dots set straight into the pixels of an image of a whole pixel
// ratio, where each dot is a square of ratio x ratio pixels: a few hundred
// fills through a painter cost more than the rest of the first paint.
void dotLine(QImage& image, int ratio, const QLineF& line, const QColor& colour)
{
    const QRgb pixel = colour.rgb();
    forEachDot(line, [&](const QRectF& dot) {
        const QRect square = QRect(int(dot.x()) * ratio, int(dot.y()) * ratio, ratio, ratio) & image.rect();
        for (int y = square.top(); y <= square.bottom(); ++y) {
            auto* const row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + square.left(), row + square.right() + 1, pixel);
        }
    });
}

// Device pixels fall on surface pixel edges only at a whole pixel ratio.
bool hasWholeRatio(qreal ratio)
{
    return ratio == std::floor(ratio);
}

// Premultiplied: the raster engine draws into it directly, and opaque
// colours keep their exact values in it.
QImage transparentImage(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Device rows copied at a time; see drawInBands.
constexpr int kBandDeviceRows = 16;

// Copies the source rectangle of an image of a whole pixel ratio to its
// place, a band of rows at a time. The controls on the drawing area cut its
// clip into many rectangles; Qt hands a copy of more than about a hundred
// such row pieces to worker threads, and waking them costs several times
// the copy itself. The source starts on a surface pixel edge.
void drawInBands(QPainter& painter, const QImage& image, const QRect& source, int ratio)
{
    const int bandRows = std::max(ratio, kBandDeviceRows - kBandDeviceRows % ratio);
    for (int top = source.top(); top <= source.bottom(); top += bandRows) {
        const QRect band(source.left(), top, source.width(), std::min(bandRows, source.bottom() + 1 - top));
        painter.drawImage(QPointF(band.left() / ratio, band.top() / ratio), image, band);
    }
}

QRect areaTouchedBy(const QLineF& line, int width)
{
    const int margin = std::max(width, 1) + 1;
    return QRectF(line.p1(), line.p2()).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace

// The drawing area shows what the surface composes; the controls placed on
// the surface are its children and lie over the drawing. It paints every
// pixel of itself, so what lies under it need not be painted first.
class PlotSurfaceWidget::Area : public QWidget {
public:
    Area(PlotSurfaceWidget& surface) : QWidget(&surface), surface_(surface)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        surface_.endLines();
        surface_.fitBackingImage();
        surface_.unpaintedBounds_ = QRect();
        QPainter painter(this);
        surface_.paintDrawingArea(painter);
    }

private:
    PlotSurfaceWidget& surface_;
};

PlotSurfaceWidget::PlotSurfaceWidget(QWidget* parent, const forms::TwipsRect& rect)
    : QWidget(parent), area_(new Area(*this))
{
    setGeometry(forms::toPixels(rect));
    area_->setGeometry(this->rect().adjusted(kBorderPixels, kBorderPixels, -kBorderPixels, -kBorderPixels));
}

void PlotSurfaceWidget::ClearDrawing()
{
    endLines();
    if (!drawing_.isNull()) {
        fitBackingImage();
        drawing_.fill(Qt::transparent);
    }
    drawnBounds_ = QRect();
    area_->update();
}

void PlotSurfaceWidget::SetLineWidth(std::int16_t pixels)
{
    lineWidth_ = pixels;
}

void PlotSurfaceWidget::DrawLine(float x1, float y1, float x2, float y2, forms::Rgb colour)
{
    const QLineF line(x1, y1, x2, y2);
    strokeLine(linePainter(), line, forms::toQColor(colour), lineWidth_);

    const QRect touched = areaTouchedBy(line, lineWidth_) & area_->rect();
    if (touched.isEmpty())
        return;
    drawnBounds_ |= touched;
    // One growing rectangle: a region of many small ones costs more to keep
    // and to paint than the few pixels it spares.
    unpaintedBounds_ |= touched;
    area_->update(unpaintedBounds_);
}

void PlotSurfaceWidget::addStaticLine(const QLineF& line, LineStyle style)
{
    staticLines_.push_back({line, style});
    staticImage_ = QImage();
    area_->update();
}

QImage PlotSurfaceWidget::image() const
{
    endLines();
    const qreal ratio = drawing_.isNull() ? pixelRatio() : drawing_.devicePixelRatio();
    QImage composed(area_->size() * ratio, QImage::Format_ARGB32);
    composed.setDevicePixelRatio(ratio);
    QPainter painter(&composed);
    paintDrawingArea(painter);
    return composed;
}

QWidget* PlotSurfaceWidget::drawingArea() const
{
    return area_;
}

void PlotSurfaceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), true);
}

void PlotSurfaceWidget::resizeEvent(QResizeEvent*)
{
    area_->setGeometry(rect().adjusted(kBorderPixels, kBorderPixels, -kBorderPixels, -kBorderPixels));
    fitBackingImage();
}

void PlotSurfaceWidget::paintDrawingArea(QPainter& painter) const
{
    const qreal deviceRatio = painter.device()->devicePixelRatioF();
    if (hasWholeRatio(deviceRatio) && deviceRatio == pixelRatio()) {
        const QImage& background = staticImage();
        drawInBands(painter, background, background.rect(), int(deviceRatio));
    } else {
        // At a fractional ratio the grid's dots round by where the area
        // lies on the device, which a composed picture would not follow.
        painter.fillRect(QRect(QPoint(0, 0), area_->size()), forms::windowColour());
        paintStaticContent(painter);
    }
    if (drawing_.isNull() || drawnBounds_.isEmpty())
        return;
    if (drawing_.devicePixelRatio() == deviceRatio) {
        if (hasWholeRatio(deviceRatio)) {
            // Only where lines were drawn: elsewhere the image is transparent.
            const int ratio = int(deviceRatio);
            drawInBands(painter, drawing_, QRect(drawnBounds_.topLeft() * ratio, drawnBounds_.size() * ratio), ratio);
        } else {
            painter.drawImage(QPointF(0, 0), drawing_);
        }
        return;
    }
    // Composed for a device of another ratio than the backing image's.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area_->size())), drawing_);
}

void PlotSurfaceWidget::paintStaticContent(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const StaticLine& staticLine : staticLines_) {
        if (staticLine.style == LineStyle::Dotted)
            dotLine(painter, staticLine.line, kStaticLineColour);
        else
            strokeLine(painter, staticLine.line, kStaticLineColour, 1);
    }
    painter.restore();
}

const QImage& PlotSurfaceWidget::staticImage() const
{
    const qreal ratio = pixelRatio();
    const QSize pixels = area_->size() * ratio;
    if (staticImage_.size() == pixels && staticImage_.devicePixelRatio() == ratio)
        return staticImage_;
    // Opaque, so copying it onto the window needs no blending.
    staticImage_ = QImage(pixels, QImage::Format_RGB32);
    staticImage_.setDevicePixelRatio(ratio);
    const int wholeRatio = int(ratio);
    // Every static line has the one colour, so the order of drawing them does not matter.
    staticImage_.fill(forms::windowColour());
    QPainter painter(&staticImage_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const StaticLine& staticLine : staticLines_)
        if (staticLine.style == LineStyle::Solid)
            strokeLine(painter, staticLine.line, kStaticLineColour, 1);
    painter.end();
    for (const StaticLine& staticLine : staticLines_)
        if (staticLine.style == LineStyle::Dotted)
            dotLine(staticImage_, wholeRatio, staticLine.line, kStaticLineColour);
    return staticImage_;
}

void PlotSurfaceWidget::fitBackingImage()
{
    const qreal ratio = pixelRatio();
    const QSize pixels = area_->size() * ratio;
    if (drawing_.isNull() || (drawing_.size() == pixels && drawing_.devicePixelRatio() == ratio))
        return;
    endLines();
    QImage fitted = transparentImage(area_->size(), ratio);
    // Nearest-neighbour scaling keeps the exact palette colours.
    QPainter painter(&fitted);
    painter.drawImage(QRectF(QPointF(0, 0), drawing_.deviceIndependentSize()), drawing_);
    painter.end();
    drawing_ = fitted;
}

qreal PlotSurfaceWidget::pixelRatio() const
{
    return area_->devicePixelRatioF();
}

QPainter& PlotSurfaceWidget::linePainter()
{
    if (linePainter_)
        return *linePainter_;
    if (drawing_.isNull())
        drawing_ = transparentImage(area_->size(), pixelRatio());
    else
        fitBackingImage();
    linePainter_.emplace(&drawing_);
    linePainter_->setRenderHint(QPainter::Antialiasing, false);
    QMetaObject::invokeMethod(this, [this] { endLines(); }, Qt::QueuedConnection);
    return *linePainter_;
}

void PlotSurfaceWidget::endLines() const
{
    linePainter_.reset();
}

} // namespace display
