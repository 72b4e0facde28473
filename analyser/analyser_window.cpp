// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser/analyser_window.h"

#include "acquisition/adapter_protocol.h"
#include "acquisition/window_number.h"
#include "display/palette16.h"
#include "display/plot_decor.h"
#include "display/plot_operations.h"
#include "display/traces.h"

namespace analyser {

namespace {

// Builds the window and routes its control events to the shared capture, plot and clear
// operations. Construction lays out the controls first, then sets the tab order and binds the
// events, since both need the finished control pointers. From then on the handlers meet in
// numbers_ and the two sample lists: the factor bar and the captures work on them, and the plot
// handlers take list, colour and line width from there when a button is pressed. Load sets the
// starting sample count and line width before it starts the connection.
constexpr int kClientWidthTwips = 9720;
constexpr int kClientHeightTwips = 7695;
const char* const kCaption = "Quillet";

constexpr int kFactorMinimum = 1;
constexpr int kFactorMaximum = 31;
// Colour numbers end up as the argument of Palette16 in Plot, so a wider range here would hand it
// numbers above 15.
constexpr int kColourMinimum = 0;
constexpr int kColourMaximum = 15;

const QColor kWhite{255, 255, 255};
constexpr forms::Rgb kNoteBoxStartColour{255, 0, 0};

// Indices into Controls::Picture1. By convention kUpper goes with list1_, Colour1 and Text2, and
// kLower with list2_, Colour2 and Text3; no type enforces the pairing, so each handler has to name
// a matching set.
constexpr int kUpper = 0;
constexpr int kLower = 1;

} // namespace

AnalyserWindow::AnalyserWindow(acquisition::SerialPort& port, forms::BusyIndicator& busy)
    : AnalyserWindow(port, busy, toolkitMessages_)
{
}

// Members are initialised in the order the class declares them, not in the order listed here. c_
// must come before the lists and connection_, which dereference its pointers, and numbers_ before
// connection_, which is handed two of its members. LayOut runs while numbers_ and the lists do not
// exist yet, so it may use the window only as a parent for controls. The port and the busy
// indicator are held by reference and must outlive the window.
AnalyserWindow::AnalyserWindow(acquisition::SerialPort& port, forms::BusyIndicator& busy,
                               forms::MessageBoxService& messages)
    : forms::Form(QString::fromUtf8(kCaption), kClientWidthTwips, kClientHeightTwips, kWhite),
      toolkitMessages_(this),
      c_(LayOut(*this)),
      list1_(*c_.List1),
      list2_(*c_.List2),
      connection_(port, {*c_.Text1, *c_.Label1, messages, kCaption}, numbers_.SampleCount, numbers_.OpenResult),
      port_(port),
      busy_(busy)
{
    setKeyboardOrder();
    bindEvents();
}

// The layout in twips, area by area; labels are white unless they keep the
// toolkit's button face.
AnalyserWindow::Controls AnalyserWindow::LayOut(AnalyserWindow& w)
{
    using forms::HScrollBar;
    using forms::Label;
    using forms::ListBox;
    using forms::NoteBox;
    using forms::OptionButton;
    using forms::PushButton;
    using forms::Shape;
    using forms::TextBox;
    using display::PlotSurfaceWidget;
    // Value initialisation starts each pointer at null, so a control forgotten below would be a
    // null pointer and not an indeterminate one.
    Controls c{};

    // The four numbers are left, top, width and height. This surface runs from 1050 to 1050 + 6555
    // = 7605 across, 45 short of List1 at 7650, and from 150 to 2715 down, 135 above the lower
    // surface at 2850.
    c.Picture1[kUpper] = new PlotSurfaceWidget(&w, {1050, 150, 6555, 2565});
    c.Picture1[kLower] = new PlotSurfaceWidget(&w, {1050, 2850, 6555, 2565});

    c.Label16 = new Label(&w, {150, 450, 465, 165}, QStringLiteral("Plot1"), kWhite);
    c.Label14 = new Label(&w, {150, 750, 615, 165}, QStringLiteral("Faktor:"), kWhite);
    c.Label12 = new Label(&w, {300, 1050, 315, 165}, QStringLiteral("1"), kWhite);
    c.Text2 = new NoteBox(&w, {0, 1500, 900, 735});
    c.Command12 = new PushButton(&w, {150, 2400, 615, 315}, QStringLiteral("Skala"));

    c.Label17 = new Label(&w, {150, 3150, 465, 165}, QStringLiteral("Plot2"), kWhite);
    c.Label15 = new Label(&w, {150, 3450, 465, 165}, QStringLiteral("Faktor:"), kWhite);
    c.Label13 = new Label(&w, {300, 3750, 315, 165}, QStringLiteral("1"), kWhite);
    c.Text3 = new NoteBox(&w, {0, 4200, 915, 765});
    c.Command13 = new PushButton(&w, {150, 5100, 615, 315}, QStringLiteral("Skala"));

    c.List1 = new ListBox(&w, {7650, 150, 855, 6495});
    c.List2 = new ListBox(&w, {8700, 150, 855, 6495});
    c.Label11 = new Label(&w, {7650, 6750, 765, 255}, QStringLiteral("Plot1"), kWhite);
    c.Label10 = new Label(&w, {8700, 6750, 765, 255}, QStringLiteral("Plot2"), kWhite);
    c.Command11 = new PushButton(&w, {7650, 7050, 765, 465}, QStringLiteral("Liste löschen"));
    c.Command8 = new PushButton(&w, {8700, 7050, 765, 495}, QStringLiteral("Liste löschen"));

    c.Label3 = new Label(&w, {1950, 5550, 1665, 315}, QStringLiteral("Faktor für Verzögerung:"), kWhite);
    c.HScroll3 = new HScrollBar(&w, {3900, 5550, 1365, 315}, kFactorMinimum, kFactorMaximum, kFactorMinimum);
    c.Text9 = new TextBox(&w, {5550, 5550, 465, 315}, QStringLiteral("1"));

    c.Label5 = new Label(&w, {2790, 5970, 975, 255}, QStringLiteral("Linienfarbe"));
    c.Label9 = new Label(&w, {1950, 6210, 645, 255}, QStringLiteral("ADC2_1"));
    c.HScroll1 = new HScrollBar(&w, {2700, 6210, 975, 255}, kColourMinimum, kColourMaximum, kColourMinimum);
    c.Shape1 = new Shape(&w, {3750, 6210, 255, 255});
    c.Label8 = new Label(&w, {1950, 6570, 615, 255}, QStringLiteral("ADC2_2"));
    c.HScroll2 = new HScrollBar(&w, {2700, 6570, 975, 255}, kColourMinimum, kColourMaximum, kColourMinimum);
    c.Shape2 = new Shape(&w, {3750, 6570, 255, 255});

    c.Frame1 = new forms::Frame(&w, {2100, 6900, 1935, 615}, QStringLiteral("Linienbreiten"));
    // The option buttons are children of Frame1, so their positions count from the frame: 240, 240
    // inside a frame at 2100, 6900 lies at 2340, 7140 in the window. Option1 starts selected to
    // agree with the line width of 1 that Load sets.
    c.Option1 = new OptionButton(c.Frame1, {240, 240, 255, 255}, QStringLiteral("1"), true);
    c.Option2 = new OptionButton(c.Frame1, {840, 240, 255, 255}, QStringLiteral("2"));
    c.Option3 = new OptionButton(c.Frame1, {1440, 240, 255, 255}, QStringLiteral("3"));

    c.Command7 = new PushButton(&w, {4110, 6270, 855, 315}, QStringLiteral("L_Pb4_1"));
    c.Command16 = new PushButton(&w, {5100, 6300, 765, 315}, QStringLiteral("L_Pb4_2"));
    c.Command3 = new PushButton(&w, {6000, 6300, 1515, 315}, QStringLiteral("LG-An Pb3 u.Pb4 "));
    c.Command1 = new PushButton(&w, {4200, 6750, 765, 315}, QStringLiteral("Plot 1"));
    c.Command5 = new PushButton(&w, {5100, 6750, 765, 315}, QStringLiteral("Plot 2"));
    c.Command9 = new PushButton(&w, {6000, 6750, 1515, 315}, QStringLiteral("Plot 1 und 2"));
    c.Command14 = new PushButton(&w, {4200, 7200, 765, 315}, QStringLiteral("löschen"));
    c.Command15 = new PushButton(&w, {5100, 7200, 765, 315}, QStringLiteral("löschen"));
    c.Command2 = new PushButton(&w, {6000, 7200, 1515, 315}, QStringLiteral("Beide Plots löschen"));

    c.Command4 = new PushButton(&w, {510, 6150, 1215, 345}, QStringLiteral("Open COM"));
    c.Text1 = new TextBox(&w, {600, 6600, 255, 360}, QStringLiteral("1"));
    c.Label2 = new Label(&w, {150, 6750, 375, 255}, QStringLiteral("COM"));
    c.Label1 = new Label(&w, {990, 6750, 975, 255}, QStringLiteral("geschlossen"), kWhite);
    c.Command6 = new PushButton(&w, {510, 7200, 1215, 345}, QStringLiteral("Close COM"));

    // Grid and marks inside the surfaces; picture boxes take the focus.
    display::DecorateAnalyserPlot(*c.Picture1[kUpper], true);
    display::DecorateAnalyserPlot(*c.Picture1[kLower], false);
    for (PlotSurfaceWidget* surface : c.Picture1)
        surface->setFocusPolicy(Qt::StrongFocus);
    // Only the upper plot's note box gets a start colour here; Plot recolours either box with the
    // colour of the trace it draws.
    c.Text2->setTextColour(kNoteBoxStartColour);
    c.Text1->setFont(forms::portNumberFont());
    return c;
}

void AnalyserWindow::setKeyboardOrder()
{
    // The Form:: prefix is required because the member without parameters hides the base class
    // function of the same name.
    Form::setKeyboardOrder({c_.Text1, c_.Command4, c_.Picture1[kUpper], c_.List1, c_.Command6, c_.HScroll1,
                            c_.HScroll2, c_.Command3, c_.Command9, c_.List2,
                            c_.Option1, c_.Option2, c_.Option3, // one stop: the selected option
                            c_.Command7, c_.Command8, c_.HScroll3, c_.Text9, c_.Command2, c_.Command11,
                            c_.Picture1[kLower], c_.Command12, c_.Command13, c_.Command16, c_.Command1,
                            c_.Command5, c_.Command14, c_.Command15, c_.Text2, c_.Text3});
}

void AnalyserWindow::bindEvents()
{
    display::WindowNumbers& n = numbers_;
    display::BindPortControls(connection_, *c_.Command4, *c_.Command6, *c_.Text1);
    c_.HScroll3->onChange([this](std::int16_t value) { FactorBarChanged(value); });

    c_.Command7->onClick([this] { Capture(acquisition::captures::kAnalyserPb4ToList1); });
    c_.Command16->onClick([this] { Capture(acquisition::captures::kAnalyserPb4ToList2); });
    c_.Command3->onClick([this] { Capture(acquisition::captures::kAnalyserPb3Pb4); });

    display::BindColourBar(*c_.HScroll1, n.Colour1, *c_.Shape1, c_.Text2);
    display::BindColourBar(*c_.HScroll2, n.Colour2, *c_.Shape2, c_.Text3);
    display::BindLineWidthOptions({c_.Option1, c_.Option2, c_.Option3}, n.LineWidth);

    // The lambda reads the colour at the click, so a plot uses the value current at that moment
    // and not the one at binding time.
    c_.Command1->onClick([this] { Plot(kUpper, list1_, numbers_.Colour1, c_.Text2); });
    c_.Command5->onClick([this] { Plot(kLower, list2_, numbers_.Colour2, c_.Text3); });
    c_.Command9->onClick([this] { PlotBoth(); });
    c_.Command12->onClick([this] { display::ScaleTicks(*c_.Picture1[kUpper], display::kAnalyserBaseLine); });
    c_.Command13->onClick([this] { display::ScaleTicks(*c_.Picture1[kLower], display::kAnalyserBaseLine); });

    // Both surfaces share the one SampleCount that captures are also given. No list is passed, so
    // the samples stay and can be plotted again.
    c_.Command14->onClick([this] { display::ClearPlot(*c_.Picture1[kUpper], numbers_.SampleCount); });
    c_.Command15->onClick([this] { display::ClearPlot(*c_.Picture1[kLower], numbers_.SampleCount); });
    c_.Command2->onClick([this] {
        display::ClearBothPlots(*c_.Picture1[kUpper], *c_.Picture1[kLower], numbers_.SampleCount);
    });
    // Empties the list only; a trace already drawn is left to the clear buttons of the plots.
    c_.Command11->onClick([this] { list1_.Clear(); });
    c_.Command8->onClick([this] { list2_.Clear(); });
}

void AnalyserWindow::Load()
{
    numbers_.SampleCount = 0;
    numbers_.LineWidth = 1;
    // Must follow the assignment above, because the surface is given the number stored there.
    c_.Picture1[kUpper]->SetLineWidth(acquisition::ToInt16(numbers_.LineWidth));
    connection_.load();
}

void AnalyserWindow::Unload()
{
    connection_.unload();
}

void AnalyserWindow::FactorBarChanged(std::int16_t value)
{
    // Captures take the factor from this number, and the text in Text9 is only its display, never
    // read back here. A bar value of 5 is stored as 5.0 and shown as " 5", with the leading blank
    // NumberToText gives to numbers that are not negative.
    numbers_.Factor = value;
    c_.Text9->setText(acquisition::NumberToText(value));
}

void AnalyserWindow::Capture(const acquisition::CaptureDefinition& capture)
{
    // Both lists go along whatever the button; the capture definition decides which of them is
    // filled. The window and labels structures are locals, so they are valid only until RunCapture
    // returns.
    const acquisition::CaptureWindow window{port_, busy_, list1_, list2_, numbers_.SampleCount, numbers_.Factor};
    const acquisition::FactorLabels labels{*c_.Label12, *c_.Label13};
    acquisition::RunCapture(window, capture, c_.HScroll3, &labels);
}

// "Plot 1" / "Plot 2": the list as a step trace; its note box takes the colour.
void AnalyserWindow::Plot(int surface, const acquisition::SampleList& list, double colour, forms::NoteBox* noteBox)
{
    // Rounded once so that the trace and the note box get the same colour number. Halves go to the
    // even neighbour: 2.5 would become 2 and 3.5 would become 4.
    const auto colourNumber = acquisition::ToInt16(colour);
    display::StepTrace(*c_.Picture1[surface], list, {colourNumber, numbers_.LineWidth}, display::kSinglePitch,
                       display::kAnalyserSingleSteps, display::Trace1Levels(numbers_));
    noteBox->setTextColour(display::Palette16(colourNumber));
}

// "Plot 1 und 2": both lists at double pitch, one after the other; the note
// boxes keep their colours.
void AnalyserWindow::PlotBoth()
{
    display::StepTrace(*c_.Picture1[kUpper], list1_, {acquisition::ToInt16(numbers_.Colour1), numbers_.LineWidth},
                       display::kPairedPitch, display::kAnalyserPairedSteps, display::Trace1Levels(numbers_));
    // The lower surface also takes Trace1Levels, as in Plot: each list is the single trace on its
    // own surface, so both are drawn with the same levels.
    display::StepTrace(*c_.Picture1[kLower], list2_, {acquisition::ToInt16(numbers_.Colour2), numbers_.LineWidth},
                       display::kPairedPitch, display::kAnalyserPairedSteps, display::Trace1Levels(numbers_));
}

} // namespace analyser
