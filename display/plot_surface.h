// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QWidget>

#include <optional>
#include <vector>

#include "display/forms.h"
#include "display/forms_api.h"

namespace display {

// A picture box used as a drawing area. Drawn lines go onto a backing image
// and stay there until ClearDrawing, so they survive the window being
// covered; the program never redraws them. Lines are drawn without
// antialiasing in the exact colour given and cut at the edges. The static
// grid is painted under the drawing and is never erased. Controls placed on
// the surface (labels, text boxes, a button) are its child widgets, placed
// relative to the drawing area.
//
// The backing image has the resolution of the screen (device pixel ratio),
// while all coordinates stay in the surface's own pixels.
class PlotSurfaceWidget : public QWidget, public forms::PlotSurface {
    Q_OBJECT
public:
    enum class LineStyle { Solid, Dotted };

    // The sunken picture-box border around the drawing area.
    static constexpr int kBorderPixels = 2;

    // rect is the outer size and place in the parent, frame included.
    PlotSurfaceWidget(QWidget* parent, const forms::TwipsRect& rect);

    void ClearDrawing() override;
    void SetLineWidth(std::int16_t pixels) override;
    void DrawLine(float x1, float y1, float x2, float y2, forms::Rgb colour) override;

    // Static content: a grid line in the default line colour, 1 pixel wide.
    void addStaticLine(const QLineF& line, LineStyle style);

    // The drawing area: background, static lines and drawn lines at the
    // backing image's resolution (controls placed on the surface excluded).
    QImage image() const;
    std::int16_t lineWidth() const { return lineWidth_; }
    // The drawing area, parent of the controls placed on the surface; its
    // top-left corner is the origin of the pixel coordinates.
    QWidget* drawingArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Area;
    struct StaticLine {
        QLineF line;
        LineStyle style;
    };
    void paintDrawingArea(QPainter& painter) const;
    void paintStaticContent(QPainter& painter) const;
    // The background and static lines at the drawing area's size and a
    // whole pixel ratio, composed once: a repaint copies them instead of
    // dotting the grid again.
    const QImage& staticImage() const;
    // Keeps the backing image at the drawing area's size and pixel ratio,
    // carrying over what is drawn. The image is made at the first line.
    void fitBackingImage();
    qreal pixelRatio() const;
    // The lines of one handler go through one painter. It is ended before
    // the drawing is shown, read or refitted, and at the latest when control
    // is back in the event loop.
    QPainter& linePainter();
    void endLines() const;

    Area* area_;
    std::vector<StaticLine> staticLines_;
    QImage drawing_;              // transparent where nothing is drawn; none before the first line
    QRect drawnBounds_;           // what lines drawn since the last clearing may cover, surface pixels
    QRect unpaintedBounds_;       // what lines drawn since the last repaint may cover
    mutable QImage staticImage_;  // none until shown or composed, and again when stale
    std::int16_t lineWidth_ = 1;
    mutable std::optional<QPainter> linePainter_; // open on drawing_ while lines come in
};

} // namespace display
