// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/plot_decor.h"

#include "display/traces.h"

namespace display {

namespace {

using Style = PlotSurfaceWidget::LineStyle;

// The grid shared by both programs, in surface pixels: nine vertical lines
// 50 px apart from the left end of the traces to the right end.
constexpr double kGridLeft = kTraceLeft;
constexpr double kGridRight = 424;
constexpr double kGridTop = 16;
constexpr double kVerticalPitch = 50;
constexpr int kVerticalLines = 9;
constexpr double kHorizontalPitch = 25;

// The lowest horizontal is the base line of the traces.
constexpr int kAnalyserHorizontalLines = 6;
constexpr int kScopeHorizontalLines = 11;

// Verticals: solid at both ends of the time axis, dotted between.
void addVerticalLines(PlotSurfaceWidget& surface, double bottom)
{
    for (int k = 0; k < kVerticalLines; ++k) {
        const double x = kGridLeft + kVerticalPitch * k;
        const bool outer = k == 0 || k == kVerticalLines - 1;
        surface.addStaticLine(QLineF(x, kGridTop, x, bottom), outer ? Style::Solid : Style::Dotted);
    }
}

// Horizontals at 25 px, dotted, except the solid base line at the bottom.
void addHorizontalLines(PlotSurfaceWidget& surface, int count)
{
    for (int k = 1; k <= count; ++k) {
        const double y = kHorizontalPitch * k;
        surface.addStaticLine(QLineF(kGridLeft, y, kGridRight, y), k == count ? Style::Solid : Style::Dotted);
    }
}

// The scope's voltage grid as its layout has it: three of the dotted lines
// stray from the 25 px rule.
struct HorizontalLine {
    double leftY;
    double rightY;
};

HorizontalLine scopeHorizontalLine(int k)
{
    switch (k) {
    case 1: return {25, 24};
    case 2: return {50, 48};
    case 9: return {224, 224};
    default: return {kHorizontalPitch * k, kHorizontalPitch * k};
    }
}

forms::TextBox* scaleText(PlotSurfaceWidget& surface, const forms::TwipsRect& rect, const char* text)
{
    return new forms::TextBox(surface.drawingArea(), rect, QString::fromUtf8(text), forms::TextBox::Border::None);
}

} // namespace

AnalyserPlotMarks DecorateAnalyserPlot(PlotSurfaceWidget& surface, bool upperSurface)
{
    addVerticalLines(surface, kAnalyserBaseLine);
    addHorizontalLines(surface, kAnalyserHorizontalLines);

    const QColor white = Qt::white;
    QWidget* area = surface.drawingArea();
    AnalyserPlotMarks marks{};
    marks.zero = new forms::Label(area, {300, 2325, 165, 165}, QStringLiteral("0"),
                                  upperSurface ? std::optional<QColor>(white) : std::nullopt);
    marks.timeAxis = new forms::Label(area, {5850, 2325, 465, 165}, QStringLiteral("t -->"), white);
    return marks;
}

ScopePlotMarks DecorateScopePlot(PlotSurfaceWidget& surface)
{
    addVerticalLines(surface, kScopeBaseLine);
    for (int k = 1; k < kScopeHorizontalLines; ++k) {
        const HorizontalLine line = scopeHorizontalLine(k);
        surface.addStaticLine(QLineF(kGridLeft, line.leftY, kGridRight, line.rightY), Style::Dotted);
    }
    surface.addStaticLine(QLineF(kGridLeft, kScopeBaseLine, kGridRight, kScopeBaseLine), Style::Solid);

    ScopePlotMarks marks{};
    marks.text14 = scaleText(surface, {150, 0, 255, 285}, "V");
    marks.text4 = scaleText(surface, {150, 300, 195, 285}, "5");
    marks.text7 = scaleText(surface, {150, 1050, 135, 255}, "4");
    marks.text6 = scaleText(surface, {150, 1800, 135, 255}, "3");
    marks.text3 = scaleText(surface, {150, 2550, 135, 255}, "2");
    marks.text5 = scaleText(surface, {150, 3300, 135, 255}, "1");
    marks.text8 = scaleText(surface, {150, 4050, 135, 255}, "0");
    marks.text18 = scaleText(surface, {5880, 4320, 495, 285}, "t --->");
    marks.text18->setFont(forms::boldSmallFont());
    marks.command10 = new forms::PushButton(surface.drawingArea(), {600, 4320, 615, 255}, QStringLiteral("Skala"));
    return marks;
}

} // namespace display
