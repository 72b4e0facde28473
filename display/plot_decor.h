// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/forms.h"
#include "display/plot_surface.h"

// The fixed grid and marks of each program's plot surfaces.
namespace display {

struct AnalyserPlotMarks {
    forms::Label* zero;     // "0" under the left end of the base line
    forms::Label* timeAxis; // "t -->" under its right end
};

// Grid and marks of one of quillet's two surfaces. The upper surface's "0"
// has a white background, the lower one's the default label background.
AnalyserPlotMarks DecorateAnalyserPlot(PlotSurfaceWidget& surface, bool upperSurface);

struct ScopePlotMarks {
    forms::TextBox* text14; // "V"
    forms::TextBox* text4;  // "5"
    forms::TextBox* text7;  // "4"
    forms::TextBox* text6;  // "3"
    forms::TextBox* text3;  // "2"
    forms::TextBox* text5;  // "1"
    forms::TextBox* text8;  // "0"
    forms::TextBox* text18; // "t --->"
    forms::PushButton* command10; // "Skala"
};

// Voltage grid, scale texts and the "Skala" button of vanterm's surface.
ScopePlotMarks DecorateScopePlot(PlotSurfaceWidget& surface);

} // namespace display
