// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "acquisition/port_connection.h"
#include "display/forms.h"
#include "display/traces.h"

// The pieces both windows are built from the same way: their state numbers
// and the wiring of the port controls, colour bars and line-width options.
namespace display {

// The state a window owns. Each number reads 0 until first set.
struct WindowNumbers {
    double SampleCount = 0;
    double Factor = 0;
    double Colour1 = 0;
    double Colour2 = 0;
    double LineWidth = 0;
    double OpenResult = 0;
    double PrevLevel = 0;
    double CurLevel = 0;
    double PrevLevel2 = 0; // scope only: trace 2 of the paired plot
    double CurLevel2 = 0;
};

// The drawing levels as the traces take them: trace 1, and the scope's trace 2.
TraceLevels Trace1Levels(WindowNumbers& numbers);
TraceLevels Trace2Levels(WindowNumbers& numbers);

// "Open COM" and "Close COM" run the connection; the port box's tooltip lists
// the serial ports of this machine, looked up each time it shows.
void BindPortControls(acquisition::PortConnection& connection, forms::PushButton& openButton,
                      forms::PushButton& closeButton, forms::TextBox& portBox);

// Every change of the colour bar sets the trace's colour number and colours
// its swatch and, when given, the text of its note box.
void BindColourBar(forms::HScrollBar& bar, double& colour, forms::Shape& swatch,
                   forms::TextColourControl* noteBox = nullptr);

// The options "1", "2" and "3" set LineWidth to 1, 2 or 3. Of the three only
// the selected one takes the focus by Tab: list all three together where the
// window's keyboard order names "the selected option".
using LineWidthOptions = std::array<forms::OptionButton*, 3>;
void BindLineWidthOptions(const LineWidthOptions& options, double& lineWidth);

} // namespace display
