// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/plot_surface.h"

#include <QPainter>
#include <QPaintEvent>
#include <qdrawutil.h>

#include <algorithm>

namespace display {

namespace {

// The grid's colour: the toolkit's default line colour.
const QColor kStaticLineColour = Qt::black;

QPen linePen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(colour, std::max(width, 1), style, Qt::SquareCap, Qt::MiterJoin);
}

// At a pixel ratio of 1 the rasteriser puts an odd-width line on the pixel
// right of and below its coordinates; on a finer backing image it centres
// the line on them instead. Shifting by half a surface pixel keeps a line
// on the same surface pixels at every ratio.
void prepareLinePainter(QPainter& painter, int width)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (painter.device()->devicePixelRatioF() != 1.0 && std::max(width, 1) % 2 == 1)
        painter.translate(0.5, 0.5);
}

QRect areaTouchedBy(const QLineF& line, int width)
{
    const int margin = std::max(width, 1) + 1;
    return QRectF(line.p1(), line.p2()).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace

// The drawing area shows what the surface composes; the controls placed on
// the surface are its children and lie over the drawing.
class PlotSurfaceWidget::Area : public QWidget {
public:
    Area(PlotSurfaceWidget& surface) : QWidget(&surface), surface_(surface) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        surface_.fitBackingImage();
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
    fitBackingImage();
}

void PlotSurfaceWidget::ClearDrawing()
{
    fitBackingImage();
    drawing_.fill(Qt::transparent);
    area_->update();
}

void PlotSurfaceWidget::SetLineWidth(std::int16_t pixels)
{
    lineWidth_ = pixels;
}

void PlotSurfaceWidget::DrawLine(float x1, float y1, float x2, float y2, forms::Rgb colour)
{
    fitBackingImage();
    const QLineF line(x1, y1, x2, y2);
    QPainter painter(&drawing_);
    prepareLinePainter(painter, lineWidth_);
    painter.setPen(linePen(forms::toQColor(colour), lineWidth_));
    painter.drawLine(line);
    painter.end();
    area_->update(areaTouchedBy(line, lineWidth_));
}

void PlotSurfaceWidget::addStaticLine(const QLineF& line, LineStyle style)
{
    staticLines_.push_back({line, style});
    area_->update();
}

QImage PlotSurfaceWidget::image() const
{
    const qreal ratio = drawing_.devicePixelRatio();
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
    painter.fillRect(QRect(QPoint(0, 0), area_->size()), forms::windowColour());
    paintStaticContent(painter);
    if (drawing_.devicePixelRatio() == painter.device()->devicePixelRatioF()) {
        painter.drawImage(QPointF(0, 0), drawing_);
        return;
    }
    // Composed for a device of another ratio than the backing image's.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area_->size())), drawing_);
}

void PlotSurfaceWidget::paintStaticContent(QPainter& painter) const
{
    for (const StaticLine& staticLine : staticLines_) {
        painter.save();
        prepareLinePainter(painter, 1);
        painter.setPen(linePen(kStaticLineColour, 1,
                               staticLine.style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine));
        painter.drawLine(staticLine.line);
        painter.restore();
    }
}

void PlotSurfaceWidget::fitBackingImage()
{
    const qreal ratio = area_->devicePixelRatioF();
    const QSize pixels = area_->size() * ratio;
    if (drawing_.size() == pixels && drawing_.devicePixelRatio() == ratio)
        return;
    QImage fitted(pixels, QImage::Format_ARGB32);
    fitted.setDevicePixelRatio(ratio);
    fitted.fill(Qt::transparent);
    if (!drawing_.isNull()) {
        // Nearest-neighbour scaling keeps the exact palette colours.
        QPainter painter(&fitted);
        painter.drawImage(QRectF(QPointF(0, 0), drawing_.deviceIndependentSize()), drawing_);
    }
    drawing_ = fitted;
}

} // namespace display
