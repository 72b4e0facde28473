// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "acquisition/capture.h"
#include "acquisition/port_connection.h"
#include "acquisition/sample_list.h"
#include "acquisition/serial_port.h"
#include "display/forms.h"
#include "display/plot_surface.h"
#include "display/window_parts.h"

namespace analyser {

// quillet's one window: the two-channel logic analyser for the adapter pins
// PB3 and PB4. It lays out its controls, owns the state numbers and binds
// each control event to a shared operation; closing it closes the port.
class AnalyserWindow : public forms::Form {
    Q_OBJECT
public:
    // The controls by their layout names. The window owns them.
    struct Controls {
        std::array<display::PlotSurfaceWidget*, 2> Picture1; // plot 1 above, plot 2 below
        forms::Label* Label16;
        forms::Label* Label14;
        forms::Label* Label12;
        forms::NoteBox* Text2;
        forms::PushButton* Command12;
        forms::Label* Label17;
        forms::Label* Label15;
        forms::Label* Label13;
        forms::NoteBox* Text3;
        forms::PushButton* Command13;
        forms::ListBox* List1;
        forms::ListBox* List2;
        forms::Label* Label11;
        forms::Label* Label10;
        forms::PushButton* Command11;
        forms::PushButton* Command8;
        forms::Label* Label3;
        forms::HScrollBar* HScroll3;
        forms::TextBox* Text9;
        forms::Label* Label5;
        forms::Label* Label9;
        forms::HScrollBar* HScroll1;
        forms::Shape* Shape1;
        forms::Label* Label8;
        forms::HScrollBar* HScroll2;
        forms::Shape* Shape2;
        forms::Frame* Frame1;
        forms::OptionButton* Option1;
        forms::OptionButton* Option2;
        forms::OptionButton* Option3;
        forms::PushButton* Command7;
        forms::PushButton* Command16;
        forms::PushButton* Command3;
        forms::PushButton* Command1;
        forms::PushButton* Command5;
        forms::PushButton* Command9;
        forms::PushButton* Command14;
        forms::PushButton* Command15;
        forms::PushButton* Command2;
        forms::PushButton* Command4;
        forms::TextBox* Text1;
        forms::Label* Label2;
        forms::Label* Label1;
        forms::PushButton* Command6;
    };

    // The port's failure message shows in the toolkit's message box.
    AnalyserWindow(acquisition::SerialPort& port, forms::BusyIndicator& busy);
    AnalyserWindow(acquisition::SerialPort& port, forms::BusyIndicator& busy, forms::MessageBoxService& messages);

    const Controls& controls() const { return c_; }
    const display::WindowNumbers& numbers() const { return numbers_; }

protected:
    void Load() override;
    void Unload() override;

private:
    static Controls LayOut(AnalyserWindow& window);
    void setKeyboardOrder();
    void bindEvents();

    void FactorBarChanged(std::int16_t value);
    void Capture(const acquisition::CaptureDefinition& capture);
    void Plot(int surface, const acquisition::SampleList& list, double colour, forms::NoteBox* noteBox);
    void PlotBoth();

    forms::MessageBox toolkitMessages_;
    const Controls c_;
    display::WindowNumbers numbers_;
    acquisition::SampleList list1_;
    acquisition::SampleList list2_;
    acquisition::PortConnection connection_;
    acquisition::SerialPort& port_;
    forms::BusyIndicator& busy_;
};

} // namespace analyser
