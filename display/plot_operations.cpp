// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/plot_operations.h"

#include "display/palette16.h"

namespace display {

void ClearPlot(forms::PlotSurface& surface, double& sampleCount)
{
    surface.ClearDrawing();
    // Only the drawing and the count go; the sample lists are not passed in, so the traces can be
    // drawn again from them.
    sampleCount = 0;
}

void ClearBothPlots(forms::PlotSurface& upper, forms::PlotSurface& lower, double& sampleCount)
{
    upper.ClearDrawing();
    lower.ClearDrawing();
    sampleCount = 0;
}

void ColourBarChanged(std::int16_t value, double& colour, forms::FillColourControl& swatch,
                      forms::TextColourControl* noteBox)
{
    // The number is kept rather than the RGB value: a trace looks its colour up when drawn, so
    // lines already on the surface keep theirs.
    colour = value;
    const forms::Rgb rgb = Palette16(value);
    swatch.setFillColour(rgb);
    if (noteBox)
        noteBox->setTextColour(rgb);
}

void LineWidthChosen(std::int16_t width, double& lineWidth)
{
    lineWidth = width;
}

} // namespace display
