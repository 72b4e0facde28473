// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "display/forms_api.h"

// The window operations on plot surfaces and trace style, shared by both windows.
namespace display {

// "löschen" / "Oszillogramme löschen": erases the drawing; SampleCount := 0.
void ClearPlot(forms::PlotSurface& surface, double& sampleCount);

// "Beide Plots löschen".
void ClearBothPlots(forms::PlotSurface& upper, forms::PlotSurface& lower, double& sampleCount);

// A colour bar changed: the value becomes the trace's colour number, its
// swatch shows it and (quillet) its note box's text takes it.
void ColourBarChanged(std::int16_t value, double& colour, forms::FillColourControl& swatch,
                      forms::TextColourControl* noteBox = nullptr);

// A line-width option clicked: LineWidth := 1, 2 or 3. Nothing is redrawn.
void LineWidthChosen(std::int16_t width, double& lineWidth);

} // namespace display
