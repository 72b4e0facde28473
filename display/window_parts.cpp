// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/window_parts.h"

#include "acquisition/port_finder.h"
#include "display/plot_operations.h"

namespace display {

// The result refers into numbers rather than copying it, so a trace function writes the window's
// own levels even though it takes TraceLevels by value.
TraceLevels Trace1Levels(WindowNumbers& numbers)
{
    return TraceLevels{numbers.PrevLevel, numbers.CurLevel};
}

TraceLevels Trace2Levels(WindowNumbers& numbers)
{
    return TraceLevels{numbers.PrevLevel2, numbers.CurLevel2};
}

void BindPortControls(acquisition::PortConnection& connection, forms::PushButton& openButton,
                      forms::PushButton& closeButton, forms::TextBox& portBox)
{
    // The handlers keep a reference, so the connection must outlive every click on these buttons.
    openButton.onClick([&connection] { connection.open(); });
    closeButton.onClick([&connection] { connection.close(); });
    portBox.setToolTipProvider(&acquisition::PortBoxToolTip);
}

void BindColourBar(forms::HScrollBar& bar, double& colour, forms::Shape& swatch,
                   forms::TextColourControl* noteBox)
{
    bar.onChange([&colour, &swatch, noteBox](std::int16_t value) {
        ColourBarChanged(value, colour, swatch, noteBox);
    });
}

namespace {

// An option group is one stop of the Tab key, at its selected option.
void LetOnlySelectedTakeTab(const LineWidthOptions& options)
{
    // ClickFocus still lets the mouse focus an unselected option; only Tab passes it by.
    for (forms::OptionButton* option : options)
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void BindLineWidthOptions(const LineWidthOptions& options, double& lineWidth)
{
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto width = static_cast<std::int16_t>(i + 1);
        // The array of pointers is copied, since the caller's may be a temporary, while lineWidth
        // is held by reference and must outlive the buttons. Index 0 gives width 1.
        options[i]->onClick([options, width, &lineWidth] {
            LineWidthChosen(width, lineWidth);
            LetOnlySelectedTakeTab(options);
        });
    }
    // No click has happened yet, so the starting selection needs its focus policies set here.
    LetOnlySelectedTakeTab(options);
}

} // namespace display
