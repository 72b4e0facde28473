// SPDX-License-Identifier: GPL-3.0-or-later
#include "scope/scope_window.h"

#include "acquisition/capture.h"
#include "acquisition/window_number.h"
#include "display/plot_operations.h"
#include "display/traces.h"

namespace scope {

namespace {

// The colour bars run over the palette's indexes and start at black.
constexpr int kColourMinimum = 0;
constexpr int kColourMaximum = 15;
// Matches the starting text of Text9: position 1 stands for the factor 1 << 1 = 2. Change both
// together.
constexpr int kDividerStart = 1;

// Gives a control its layout name, so it can be found by it.
template <class Control>
Control* named(const char* name, Control* control)
{
    // Returning the control lets the constructor name it within the initializer list, where it is
    // created.
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

std::string DividerText(int dividerIndex)
{
    // The index is an exponent: 0 gives "1", 1 gives "2" and 3 gives "8". It must not be negative
    // and must stay below the width of int.
    return std::to_string(1 << dividerIndex);
}

// No member is initialised yet when this delegation evaluates its arguments. toolkitMessages_ is
// only bound as a reference here and must not be used before the other constructor has set up the
// members.
ScopeWindow::ScopeWindow(acquisition::SerialPort& port) : ScopeWindow(port, toolkitMessages_) {}

// Layout in twips: left, top, width, height, then the caption.
ScopeWindow::ScopeWindow(acquisition::SerialPort& port, forms::MessageBoxService& messages)
    : forms::Form(QString::fromLatin1(kProgramName), kClientWidthTwips, kClientHeightTwips,
                  forms::light3dColour()),
      port_(port),
      Picture1(named("Picture1", new display::PlotSurfaceWidget(this, {150, 0, 6855, 4695}))),
      List1(named("List1", new forms::ListBox(this, {7110, 0, 855, 4740}))),
      List2(named("List2", new forms::ListBox(this, {8190, 0, 855, 4740}))),
      Check1(named("Check1", new forms::ToggleButton(this, {150, 4920, 1965, 495}, QStringLiteral("Oszillogramme")))),
      Label3(named("Label3", new forms::Label(this, {2400, 4950, 1065, 315}, QStringLiteral("Teilerfaktor")))),
      HScroll3(named("HScroll3", new forms::HScrollBar(this, {3600, 4950, 1215, 315}, kDividerMinimum, kDividerMaximum, kDividerStart))),
      Text9(named("Text9", new forms::TextBox(this, {5100, 4950, 465, 315}, QStringLiteral("2")))),
      Label11(named("Label11", new forms::Label(this, {7200, 5040, 765, 255}, QStringLiteral("ADC2")))),
      Label10(named("Label10", new forms::Label(this, {8250, 5040, 765, 255}, QStringLiteral("ADC3")))),
      Command4(named("Command4", new forms::PushButton(this, {300, 5520, 1215, 495}, QStringLiteral("Open COM")))),
      Label5(named("Label5", new forms::Label(this, {2640, 5520, 975, 255}, QStringLiteral("Linienfarbe")))),
      Command7(named("Command7", new forms::PushButton(this, {3900, 5520, 1335, 375}, QStringLiteral("ADC2")))),
      Command3(named("Command3", new forms::PushButton(this, {5520, 5520, 1335, 375}, QStringLiteral("ADC 2 und 3 ")))),
      Command11(named("Command11", new forms::PushButton(this, {7200, 5550, 765, 495}, QStringLiteral("Liste löschen")))),
      Command8(named("Command8", new forms::PushButton(this, {8250, 5550, 765, 495}, QStringLiteral("Liste löschen")))),
      HScroll1(named("HScroll1", new forms::HScrollBar(this, {2550, 5700, 975, 255}, kColourMinimum, kColourMaximum, kColourMinimum))),
      Label9(named("Label9", new forms::Label(this, {1800, 5760, 645, 255}, QStringLiteral("ADC2")))),
      Shape1(named("Shape1", new forms::Shape(this, {3600, 5760, 255, 255}))),
      Command1(named("Command1", new forms::PushButton(this, {3900, 6000, 1335, 495}, QStringLiteral("Oszillogramm         darstellen")))),
      Command9(named("Command9", new forms::PushButton(this, {5550, 6000, 1335, 495}, QStringLiteral("Oszillogramme          darstellen")))),
      Label2(named("Label2", new forms::Label(this, {0, 6120, 375, 255}, QStringLiteral("COM")))),
      Text1(named("Text1", new forms::TextBox(this, {480, 6120, 255, 360}, QStringLiteral("1")))),
      Label1(named("Label1", new forms::Label(this, {840, 6120, 975, 255}, QStringLiteral("geschlossen")))),
      Label8(named("Label8", new forms::Label(this, {1800, 6120, 615, 255}, QStringLiteral("ADC3")))),
      HScroll2(named("HScroll2", new forms::HScrollBar(this, {2550, 6120, 975, 255}, kColourMinimum, kColourMaximum, kColourMinimum))),
      Shape2(named("Shape2", new forms::Shape(this, {3600, 6120, 255, 255}))),
      Frame1(named("Frame1", new forms::Frame(this, {1920, 6480, 1935, 615}, QStringLiteral("Oszillogramm-Linienbreite")))),
      Option1(named("Option1", new forms::OptionButton(Frame1, {240, 240, 255, 255}, QStringLiteral("1"), true))),
      Option2(named("Option2", new forms::OptionButton(Frame1, {840, 240, 255, 255}, QStringLiteral("2")))),
      Option3(named("Option3", new forms::OptionButton(Frame1, {1440, 240, 255, 255}, QStringLiteral("3")))),
      Command6(named("Command6", new forms::PushButton(this, {360, 6600, 1215, 495}, QStringLiteral("Close COM")))),
      Command5(named("Command5", new forms::PushButton(this, {3900, 6720, 3015, 375}, QStringLiteral("Oszillogramme löschen")))),
      marks_(display::DecorateScopePlot(*Picture1)),
      list1_(*List1),
      list2_(*List2),
      portConnection_(port, {*Text1, *Label1, messages, kProgramName}, numbers_.SampleCount, numbers_.OpenResult)
{
    Text1->setFont(forms::portNumberFont());
    nameMarks();
    // The plot surface is a stop of the Tab key, as in the keyboard order.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    // Option1 to Option3 stand together because only the selected one takes Tab, so the three act
    // as a single stop. The marks belong to the order too, which is why it is set after
    // DecorateScopePlot has made them. Picture1 gets its focus policy first, as a plain QWidget
    // takes no focus by default.
    setKeyboardOrder({Text1, Command4, Picture1, List1, Command5, Command6, HScroll1, HScroll2, Command3,
                      Command9, List2, Option1, Option2, Option3, marks_.text18, Command7, Command1,
                      Command8, marks_.command10, Check1, Command11, HScroll3, Text9, marks_.text14,
                      marks_.text8, marks_.text7, marks_.text6, marks_.text5, marks_.text3, marks_.text4});
    // Handlers are attached last, once every control and mark they use exists. Setting up the
    // controls therefore runs none of them, and numbers_ still holds its zeros when the
    // constructor ends.
    bindEvents();
}

ScopeWindow::~ScopeWindow() = default;

// These controls are created inside DecorateScopePlot, so they cannot be named in the initializer
// list like the others. Needs marks_ to be filled in.
void ScopeWindow::nameMarks()
{
    named("Text14", marks_.text14);
    named("Text4", marks_.text4);
    named("Text7", marks_.text7);
    named("Text6", marks_.text6);
    named("Text3", marks_.text3);
    named("Text5", marks_.text5);
    named("Text8", marks_.text8);
    named("Text18", marks_.text18);
    named("Command10", marks_.command10);
}

// The event table: every handler of the window, one row each. No other
// control has one; text boxes and lists keep only their own behaviour.
void ScopeWindow::bindEvents()
{
    display::BindPortControls(portConnection_, *Command4, *Command6, *Text1);
    HScroll3->onChange([this](std::int16_t value) { HScroll3_Change(value); });
    // captureWindow() is called inside the handler, so each click builds its bundle from the
    // window's state at that moment, including the latest Factor.
    Command7->onClick([this] { acquisition::RunCapture(captureWindow(), acquisition::captures::kScopeAdc2); });
    Command3->onClick([this] { acquisition::RunCapture(captureWindow(), acquisition::captures::kScopeAdc2Adc3); });
    // No note box is passed, so a change affects only the colour number and the swatch. The bar
    // starts at 0 and Colour1 also starts at 0, so the two agree before the first change.
    display::BindColourBar(*HScroll1, numbers_.Colour1, *Shape1);
    display::BindColourBar(*HScroll2, numbers_.Colour2, *Shape2);
    display::BindLineWidthOptions({Option1, Option2, Option3}, numbers_.LineWidth);
    Command1->onClick([this] { Command1_Click(); });
    Command9->onClick([this] { Command9_Click(); });
    // The ticks are drawn lines, not static ones: Command5 erases them along with the traces,
    // while the grid stays. They reach from y = 275 to 280 or 285.
    marks_.command10->onClick([this] { display::ScaleTicks(*Picture1, display::kScopeBaseLine); });
    Command5->onClick([this] { display::ClearPlot(*Picture1, numbers_.SampleCount); });
    Check1->onClick([this] { Check1_Click(); });
    // Clearing a list leaves the picture and SampleCount alone; traces already drawn stay until
    // Command5 erases them.
    Command11->onClick([this] { list1_.Clear(); });
    Command8->onClick([this] { list2_.Clear(); });
}

void ScopeWindow::Load()
{
    numbers_.SampleCount = 0;
    // Brings the number in line with Option1, the option selected at the start. Its handler runs
    // only on a click, so without this line the traces would be given width 0 until then.
    numbers_.LineWidth = 1;
    Picture1->SetLineWidth(acquisition::ToInt16(numbers_.LineWidth));
    portConnection_.load();
}

void ScopeWindow::Unload()
{
    portConnection_.unload();
}

acquisition::CaptureWindow ScopeWindow::captureWindow()
{
    // Both capture buttons go through here and so share one busy_ flag, the same two lists and the
    // same SampleCount.
    return acquisition::CaptureWindow{port_, busy_, list1_, list2_, numbers_.SampleCount, numbers_.Factor};
}

void ScopeWindow::HScroll3_Change(std::int16_t value)
{
    // The captures send Factor, never the bar itself: until the bar first
    // moves they send 0 although it stands at 1.
    numbers_.Factor = value;
    // Factor holds the bar's position, while the box shows the power of two it stands for:
    // position 3 stores 3 and displays "8".
    Text9->setText(DividerText(value));
}

void ScopeWindow::Check1_Click()
{
    // A pressed toggle selects the compact height and a released one the full height; the controls
    // themselves are not moved or hidden here.
    setOuterHeightTwips(Check1->value() != 0 ? kCompactOuterHeightTwips : kFullOuterHeightTwips);
}

void ScopeWindow::Command1_Click()
{
    // Nothing is cleared first, so repeated clicks draw over earlier traces. The 61 steps of 6 px
    // run from x = 24 to x = 390.
    display::LineTrace(*Picture1, list1_, trace1Style(), display::kSinglePitch, display::kScopeSingleSteps,
                       display::Trace1Levels(numbers_));
}

void ScopeWindow::Command9_Click()
{
    // Steps are twice as wide as in the single plot, so 31 entries of each list fill x = 24 to x =
    // 396. Each trace gets its own pair of levels because their segments are drawn alternately.
    display::PairedLineTrace(*Picture1, list1_, list2_, acquisition::ToInt16(numbers_.Colour1),
                             acquisition::ToInt16(numbers_.Colour2), numbers_.LineWidth,
                             display::kPairedPitch, display::kScopePairedSteps,
                             display::Trace1Levels(numbers_), display::Trace2Levels(numbers_));
}

display::TraceStyle ScopeWindow::trace1Style() const
{
    // Read at the moment of drawing, so a moved colour bar or another line width affects the next
    // trace and not those already on the surface.
    return display::TraceStyle{acquisition::ToInt16(numbers_.Colour1), numbers_.LineWidth};
}

} // namespace scope
