// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "acquisition/capture.h"
#include "acquisition/port_connection.h"
#include "acquisition/sample_list.h"
#include "acquisition/serial_port.h"
#include "display/forms.h"
#include "display/plot_decor.h"
#include "display/plot_surface.h"
#include "display/traces.h"
#include "display/window_parts.h"

namespace scope {

// The window's caption, also the title of its one message box.
inline constexpr const char* kProgramName = "Vanterm";

// Client area at start, in twips (614 x 479 pixels).
inline constexpr int kClientWidthTwips = 9210;
inline constexpr int kClientHeightTwips = 7185;

// Outer heights of the compact-view toggle, title bar and frame included.
// The compact one cuts the window off below the divider row; the full one is
// a fixed height, not the start height.
inline constexpr int kCompactOuterHeightTwips = 5915;
inline constexpr int kFullOuterHeightTwips = 7695;

// The divider bar's index 1..7 selects a division by 2 to the power of it.
inline constexpr int kDividerMinimum = 1;
inline constexpr int kDividerMaximum = 7;

// "2" .. "128" for the divider index 1..7, without a leading blank.
std::string DividerText(int dividerIndex);

// vanterm's one window: the plot surface for ADC2 and ADC3, their two sample
// lists and the control panel below. Controls carry their layout names as
// object names, so they can be found by them.
class ScopeWindow : public forms::Form {
    Q_OBJECT
public:
    // The port must outlive the window. The failed-open message shows in the
    // toolkit's message box over the window, or in the one given.
    explicit ScopeWindow(acquisition::SerialPort& port);
    ScopeWindow(acquisition::SerialPort& port, forms::MessageBoxService& messages);
    ~ScopeWindow() override;

protected:
    void Load() override;
    void Unload() override;

private:
    void nameMarks();
    void bindEvents();
    acquisition::CaptureWindow captureWindow();
    display::TraceStyle trace1Style() const;

    // Handlers with more than one call, named by control and event.
    void HScroll3_Change(std::int16_t value);
    void Check1_Click();
    void Command1_Click();
    void Command9_Click();

    display::WindowNumbers numbers_;

    acquisition::SerialPort& port_;
    forms::BusyCursor busy_;
    forms::MessageBox toolkitMessages_{this};

    // The controls, in the order of the layout table.
    display::PlotSurfaceWidget* Picture1;
    forms::ListBox* List1;
    forms::ListBox* List2;
    forms::ToggleButton* Check1;
    forms::Label* Label3;
    forms::HScrollBar* HScroll3;
    forms::TextBox* Text9;
    forms::Label* Label11;
    forms::Label* Label10;
    forms::PushButton* Command4;
    forms::Label* Label5;
    forms::PushButton* Command7;
    forms::PushButton* Command3;
    forms::PushButton* Command11;
    forms::PushButton* Command8;
    forms::HScrollBar* HScroll1;
    forms::Label* Label9;
    forms::Shape* Shape1;
    forms::PushButton* Command1;
    forms::PushButton* Command9;
    forms::Label* Label2;
    forms::TextBox* Text1;
    forms::Label* Label1;
    forms::Label* Label8;
    forms::HScrollBar* HScroll2;
    forms::Shape* Shape2;
    forms::Frame* Frame1;
    forms::OptionButton* Option1;
    forms::OptionButton* Option2;
    forms::OptionButton* Option3;
    forms::PushButton* Command6;
    forms::PushButton* Command5;
    // Inside Picture1: the voltage scale, the time axis and "Skala".
    display::ScopePlotMarks marks_;

    acquisition::SampleList list1_; // ADC2
    acquisition::SampleList list2_; // ADC3
    acquisition::PortConnection portConnection_;
};

} // namespace scope
