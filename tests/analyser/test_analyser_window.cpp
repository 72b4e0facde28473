// SPDX-License-Identifier: GPL-3.0-or-later
// quillet's window driven through its real controls, headless.

#include <QApplication>
#include <QHelpEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <vector>

#include "acquisition/port_finder.h"
#include "acquisition/posix_serial_port.h"
#include "analyser/analyser_window.h"
#include "display/palette16.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_controls.h"
#include "tests/support/recording_serial_port.h"
#include "tests/support/scripted_adapter.h"
#include "tests/support/window_test_support.h"

using analyser::AnalyserWindow;
using namespace std::chrono_literals;
using testsupport::Click;
using testsupport::CountPixels;
using testsupport::DragBarTo;
using testsupport::Entries;
using testsupport::ShownWindow;
using testsupport::TypeInto;

namespace {

// The y coordinate of the value 0. A sample v is drawn at 150 - v, so the level 16 lies at y =
// 134.
constexpr int kBaseLine = 150;
// The x coordinate at which both the traces and the scale begin.
constexpr int kTraceLeft = 24;
// Pixels per list entry when one plot is drawn by itself; "Plot 1 und 2" uses twice as many.
constexpr int kPitch = 6;

// Goes through the program's own palette, so tests name colours by the same index that the colour
// bars deliver.
QColor colourOf(int paletteIndex)
{
    return forms::toQColor(display::Palette16(static_cast<std::int16_t>(paletteIndex)));
}

int count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Returns everything from the first match to the end, or an empty list if there is no match, so
// callers must check or limit the size before indexing.
std::vector<std::string> callsFrom(const std::vector<std::string>& calls, const std::string& first)
{
    const auto start = std::find(calls.begin(), calls.end(), first);
    return {start, calls.end()};
}

// A window over a recording stand-in of the serial component: no port opens.
struct RecordedWindow {
    // The order of the members matters. The port and the message box keep the address of the log,
    // and the window is given the port, the busy indicator and the message box, so the window is
    // built last and destroyed first. The shared log also shows port calls and messages in their
    // true order.
    testsupport::CallLog log;
    testsupport::RecordingSerialPort port{&log};
    testsupport::RecordingMessageBox messages{&log};
    testsupport::CountingBusyIndicator busy;
    ShownWindow<AnalyserWindow> window{port, busy, messages};

    const AnalyserWindow::Controls& c() const { return window->controls(); }
    const display::WindowNumbers& n() const { return window->numbers(); }
    // Surface 0 is the upper plot and surface 1 the lower one.
    QImage plot(int surface) const { return c().Picture1[surface]->image(); }
};

// The adapter's PB4 samples of a capture: the pin's bit value or 0, in runs of
// unequal length so every edge of the trace lies somewhere else.
std::vector<std::uint8_t> pb4Samples()
{
    std::vector<std::uint8_t> samples;
    int level = 0;
    // The runs last 2, 3, 4, 5 and 1 samples and then repeat, so the list starts with two 0, three
    // 16 and four 0. Both loops check the size, so exactly 62 samples come out.
    for (int run = 1; samples.size() < 62; ++run) {
        for (int i = 0; i < run % 5 + 1 && samples.size() < 62; ++i)
            samples.push_back(static_cast<std::uint8_t>(level));
        level = level == 0 ? 16 : 0;
    }
    return samples;
}

// The push buttons by their layout names, for the data tables.
forms::PushButton* button(const AnalyserWindow::Controls& c, const QString& name)
{
    using Controls = AnalyserWindow::Controls;
    // Holds pointers to members and not to buttons, so the one static table serves the window of
    // each test. A button used in a data table must be listed here.
    static const std::map<QString, forms::PushButton* Controls::*> buttons{
        {"Command1", &Controls::Command1}, {"Command2", &Controls::Command2}, {"Command3", &Controls::Command3},
        {"Command5", &Controls::Command5}, {"Command7", &Controls::Command7}, {"Command8", &Controls::Command8},
        {"Command9", &Controls::Command9}, {"Command11", &Controls::Command11},
        {"Command12", &Controls::Command12}, {"Command13", &Controls::Command13},
        {"Command14", &Controls::Command14}, {"Command15", &Controls::Command15},
        {"Command16", &Controls::Command16}};
    // at() throws for an unknown name, so a misspelt button stops the test and does not lead to a
    // null pointer.
    return c.*buttons.at(name);
}

// The lists show a number with a blank in front, so 16 becomes " 16".
QStringList numberTexts(const std::vector<std::uint8_t>& values)
{
    QStringList texts;
    for (const std::uint8_t value : values)
        texts << QStringLiteral(" %1").arg(value);
    return texts;
}

} // namespace

// Most tests use a RecordedWindow and check the calls it logs; typicalCaptureThroughARealPort runs
// the real port against a pty. Each test makes its own window, so the order of the tests does not
// matter.
class AnalyserWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the first test, so the preparation is done before any
    // window is made.
    void initTestCase() { testsupport::PrepareWindowTests(); }

    void typicalCaptureThroughARealPort();

    void startState();
    void keyboardOrderFromThePortBox();
    void factorBarShowsItsValue_data();
    void factorBarShowsItsValue();
    void textTypedIntoTheFactorBoxIsIgnored();
    void captureButtonsFillTheirLists_data();
    void captureButtonsFillTheirLists();
    void listClearTouchesOnlyItsList_data();
    void listClearTouchesOnlyItsList();
    void drawingButtonsDrawOnTheirSurfaces_data();
    void drawingButtonsDrawOnTheirSurfaces();
    void clearButtonsEraseTheirSurfaces_data();
    void clearButtonsEraseTheirSurfaces();
    void colourBarsColourSwatchAndNoteBox_data();
    void colourBarsColourSwatchAndNoteBox();
    void lineWidthOptionTakesEffectAtTheNextPlot();
    void plot1GivesTheNoteBoxTheTraceColour();
    void portBoxToolTipListsThePortsOfThisMachine();
    void failedOpenShowsTheMessage();
    void closingTheWindowClosesThePortOnce();
};

// The road of a typical capture: port box, "Open COM", factor, "L_Pb4_1",
// "Plot 1", against an adapter on a pty through the real serial component.
void AnalyserWindowTest::typicalCaptureThroughARealPort()
{
    const std::vector<std::uint8_t> samples = pb4Samples();
    // The 3 matches the length of the request checked below: 5, the factor 7 and the command 104.
    testsupport::ScriptedAdapter adapter({{3, samples}});
    acquisition::PosixSerialPort port;
    testsupport::RecordingMessageBox messages;
    testsupport::CountingBusyIndicator busy;
    ShownWindow<AnalyserWindow> window(port, busy, messages);
    const AnalyserWindow::Controls& c = window->controls();

    TypeInto(c.Text1, QString::fromStdString(adapter.portPath()));
    Click(c.Command4);
    QCOMPARE(c.Label1->text(), std::string("geöffnet"));
    QVERIFY(messages.shown().empty());

    DragBarTo(c.HScroll3, 7);
    // The text has a leading blank once the bar has moved; before that the box shows "1" without
    // one.
    QCOMPARE(c.Text9->text(), std::string(" 7"));
    DragBarTo(c.HScroll1, 9); // trace 1 in blue

    Click(c.Command7);
    // The adapter works at the other end of the pty, so what it received may be compared only
    // after it has finished playing.
    QVERIFY(adapter.waitPlayed(2s));
    QCOMPARE(adapter.receivedValues(), (std::vector<std::uint8_t>{5, 7, 104}));
    QCOMPARE(Entries(c.List1), numberTexts(samples));
    // The second list stays empty, and Label13 below keeps its start text, because Command7
    // captures for trace 1 only.
    QCOMPARE(c.List2->count(), 0);
    QCOMPARE(c.Label12->text(), std::string(" 7"));
    QCOMPARE(c.Label13->text(), std::string("1"));

    Click(c.Command1);
    const QImage plot = c.Picture1[0]->image();
    const QColor blue = colourOf(9);
    // Entry 0 holds from x = 24 to 36, entry k from 24 + 6(k+1) to 24 + 6(k+2).
    QCOMPARE(plot.pixelColor(kTraceLeft + 3, kBaseLine - samples[0]), blue);
    // Stops at 60 because the trace ends at x = 24 + 6 * 62 = 396, which is where entry 61 would
    // begin.
    for (int k = 1; k <= 60; ++k) {
        // Looks at the middle of each step, away from the vertical edges between levels. For k = 1
        // this is 24 + 12 + 3 = 39.
        const int middle = kTraceLeft + kPitch * (k + 1) + kPitch / 2;
        QVERIFY2(plot.pixelColor(middle, kBaseLine - samples[k]) == blue, qPrintable(QString::number(k)));
        // Checks that the other level is not blue at the same place, so a plot that drew both
        // levels everywhere would fail.
        const int otherLevel = samples[k] == 0 ? 16 : 0;
        QVERIFY2(plot.pixelColor(middle, kBaseLine - otherLevel) != blue, qPrintable(QString::number(k)));
    }
    QCOMPARE(CountPixels(c.Picture1[1]->image(), blue), 0);
    QCOMPARE(c.Text2->textColour(), blue);
}

void AnalyserWindowTest::startState()
{
    RecordedWindow w;
    QVERIFY(w.window.exposed());
    QCOMPARE(w.window->size(), QSize(648, 513));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("Quillet"));
    QCOMPARE(w.c().Text1->text(), std::string("1"));
    QCOMPARE(w.c().Text9->text(), std::string("1"));
    QCOMPARE(w.c().Label12->text(), std::string("1"));
    QCOMPARE(w.c().Label13->text(), std::string("1"));
    QCOMPARE(w.c().Label1->text(), std::string("geschlossen"));
    QCOMPARE(w.c().HScroll3->value(), 1);
    QVERIFY(w.c().Option1->isChecked());
    QCOMPARE(w.c().Text2->textColour(), QColor(255, 0, 0));
    QCOMPARE(w.c().Shape1->fillColour(), QColor(Qt::black));
    QCOMPARE(w.c().Shape2->fillColour(), QColor(Qt::black));

    QCOMPARE(w.n().LineWidth, 1.0);
    QCOMPARE(w.c().Picture1[0]->lineWidth(), 1);
    // The bar and the box already show 1, but Factor itself is still 0: it follows the bar only
    // once that moves.
    for (const double number : {w.n().SampleCount, w.n().Factor, w.n().Colour1, w.n().Colour2, w.n().OpenResult})
        QCOMPARE(number, 0.0);
    // Load's one call of the component: RTS on, with no port open.
    QCOMPARE(w.port.calls(), (std::vector<std::string>{"RTS 1"}));

    // A window has to be active before one of its widgets counts as the application's focus
    // widget, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&*w.window));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.c().Text1));
}

void AnalyserWindowTest::keyboardOrderFromThePortBox()
{
    RecordedWindow w;
    const AnalyserWindow::Controls& c = w.c();
    const std::vector<QWidget*> expected{c.Text1, c.Command4, c.Picture1[0], c.List1, c.Command6, c.HScroll1,
        c.HScroll2, c.Command3, c.Command9, c.List2, c.Option1, c.Command7, c.Command8, c.HScroll3, c.Text9,
        c.Command2, c.Command11, c.Picture1[1], c.Command12, c.Command13, c.Command16, c.Command1, c.Command5,
        c.Command14, c.Command15, c.Text2, c.Text3};

    // The stops of the Tab key, as the focus chain visits them.
    std::vector<QWidget*> stops;
    // Starts at the port box and follows the ring until it comes back there, so the comparison
    // does not depend on where Qt begins the chain.
    QWidget* widget = c.Text1;
    do {
        // The chain also contains widgets that the Tab key passes over, so only visible, enabled
        // ones with tab focus are collected.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&*w.window) && widget->isEnabled())
            stops.push_back(widget);
        // The size limit allows one stop more than expected: a surplus stop then fails the
        // comparison, and the loop ends in any case.
        widget = widget->nextInFocusChain();
    } while (widget != c.Text1 && stops.size() <= expected.size());
    QCOMPARE(stops, expected);
}

void AnalyserWindowTest::factorBarShowsItsValue_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("shown");
    QTest::newRow("to the maximum") << QList<int>{31} << " 31";
    // Ends on the start value, but with the blank in front, which shows that the text was written
    // by the move and is not the start text.
    QTest::newRow("to 31 and back to 1") << QList<int>{31, 1} << " 1";
    // An empty list of moves stands for one click on the bar's arrow, which takes it from 1 to 2.
    QTest::newRow("one arrow click up") << QList<int>{} << " 2";
}

void AnalyserWindowTest::factorBarShowsItsValue()
{
    QFETCH(QList<int>, moves);
    QFETCH(QString, shown);
    RecordedWindow w;
    if (moves.isEmpty())
        testsupport::ClickBarArrow(w.c().HScroll3, +1);
    for (const int value : moves)
        DragBarTo(w.c().HScroll3, value);
    QCOMPARE(QString::fromStdString(w.c().Text9->text()), shown);
    QCOMPARE(w.n().Factor, shown.trimmed().toDouble());
}

void AnalyserWindowTest::textTypedIntoTheFactorBoxIsIgnored()
{
    RecordedWindow w;
    DragBarTo(w.c().HScroll3, 12);
    // The bar stands at 12 and the box is given 20, so the request shows which of the two the
    // capture uses.
    TypeInto(w.c().Text9, QStringLiteral("20"));
    Click(w.c().Command7);
    std::vector<std::string> request = callsFrom(w.port.calls(), "SENDBYTE 5");
    // Keeps the request and drops the reads after it. Without the minimum, resize would fill a
    // shorter list up with empty strings.
    request.resize(std::min<std::size_t>(request.size(), 5));
    QCOMPARE(request,
             (std::vector<std::string>{"SENDBYTE 5", "DELAY 10", "SENDBYTE 12", "DELAY 10", "SENDBYTE 104"}));
    QCOMPARE(w.c().Label12->text(), std::string(" 12"));
}

void AnalyserWindowTest::captureButtonsFillTheirLists_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("list1Start");
    QTest::addColumn<QStringList>("list2Start");
    QTest::addColumn<int>("list1Entries");
    QTest::addColumn<int>("list2Entries");
    QTest::addColumn<QString>("label12");
    QTest::addColumn<QString>("label13");
    // The adapter's reply is 1, 2, 3 ... 62; the lists held one earlier entry.
    QTest::newRow("L_Pb4_1") << "Command7" << 104 << QStringList{" 1", " 2"} << QStringList{"old"} << 62 << 1
                             << " 5" << "1";
    QTest::newRow("L_Pb4_2") << "Command16" << 104 << QStringList{"old"} << QStringList{" 1", " 2"} << 1 << 62
                             << "1" << " 5";
    // This capture shares its 62 replies out in turn: the 1st and 3rd go to list 1, the 2nd and
    // 4th to list 2, which leaves 31 for each.
    QTest::newRow("LG-An Pb3 u.Pb4 ") << "Command3" << 105 << QStringList{" 1", " 3"} << QStringList{" 2", " 4"}
                                      << 31 << 31 << " 5" << " 5";
}

void AnalyserWindowTest::captureButtonsFillTheirLists()
{
    QFETCH(QString, buttonName);
    QFETCH(int, command);
    QFETCH(QStringList, list1Start);
    QFETCH(QStringList, list2Start);
    QFETCH(int, list1Entries);
    QFETCH(int, list2Entries);
    QFETCH(QString, label12);
    QFETCH(QString, label13);
    RecordedWindow w;
    std::vector<std::int16_t> reply(62);
    // Replies counting from 1 to 62 make each list entry tell which reply it came from.
    std::iota(reply.begin(), reply.end(), 1);
    w.port.queueReplies(reply);
    // The old entry shows what a capture does to each list: the one being filled loses it, and the
    // other keeps it as its only entry.
    w.c().List1->appendEntry("old");
    w.c().List2->appendEntry("old");
    DragBarTo(w.c().HScroll3, 5);

    Click(button(w.c(), buttonName));

    const std::vector<std::string> sent = callsFrom(w.port.calls(), "SENDBYTE 5");
    // Guards the index below. The command is the fifth call, after 5, a pause, the factor and
    // another pause.
    QVERIFY(sent.size() >= 5);
    QCOMPARE(sent[4], "SENDBYTE " + std::to_string(command));
    // Exactly 62 reads, so the capture neither stops early nor asks for a byte too many.
    QCOMPARE(count(w.port.calls(), "READBYTE"), 62);
    const QStringList list1 = Entries(w.c().List1);
    const QStringList list2 = Entries(w.c().List2);
    QCOMPARE(list1.size(), list1Entries);
    QCOMPARE(list2.size(), list2Entries);
    QCOMPARE(list1.mid(0, list1Start.size()), list1Start);
    QCOMPARE(list2.mid(0, list2Start.size()), list2Start);
    QCOMPARE(QString::fromStdString(w.c().Label12->text()), label12);
    QCOMPARE(QString::fromStdString(w.c().Label13->text()), label13);
    // The busy sign must have been switched on once and be off again when the click returns.
    QCOMPARE(w.busy.begins(), 1);
    QVERIFY(!w.busy.busy());
}

void AnalyserWindowTest::listClearTouchesOnlyItsList_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("list1Entries");
    QTest::addColumn<int>("list2Entries");
    QTest::newRow("under Plot1") << "Command11" << 0 << 62;
    QTest::newRow("under Plot2") << "Command8" << 62 << 0;
}

void AnalyserWindowTest::listClearTouchesOnlyItsList()
{
    QFETCH(QString, buttonName);
    QFETCH(int, list1Entries);
    QFETCH(int, list2Entries);
    RecordedWindow w;
    DragBarTo(w.c().HScroll3, 3);
    DragBarTo(w.c().HScroll1, 12);
    DragBarTo(w.c().HScroll2, 10);
    // Each of the two captures takes 62 of these replies. Both lists then hold the same level, and
    // only the counts tell whether the right one was cleared.
    w.port.queueReplies(std::vector<std::int16_t>(124, 16)); // two captures at the PB4 level
    Click(w.c().Command7);
    Click(w.c().Command16);
    Click(w.c().Command1);
    Click(w.c().Command5);
    // Taken after both plots are drawn, to show that clearing a list leaves the pictures alone.
    const QImage upperBefore = w.plot(0);
    const QImage lowerBefore = w.plot(1);
    QCOMPARE(w.n().SampleCount, 62.0);

    Click(button(w.c(), buttonName));
    QCOMPARE(w.c().List1->count(), list1Entries);
    QCOMPARE(w.c().List2->count(), list2Entries);
    QCOMPARE(w.c().Label12->text(), std::string(" 3"));
    QCOMPARE(w.c().Label13->text(), std::string(" 3"));
    // The sample count stays too; the buttons that erase the plots are the ones that reset it.
    QCOMPARE(w.n().SampleCount, 62.0);
    QCOMPARE(w.plot(0), upperBefore);
    QCOMPARE(w.plot(1), lowerBefore);

    // Again, on the list now empty: nothing changes and nothing shows.
    Click(button(w.c(), buttonName));
    QCOMPARE(w.c().List1->count(), list1Entries);
    QCOMPARE(w.c().List2->count(), list2Entries);
    QVERIFY(w.messages.shown().empty());
}

void AnalyserWindowTest::drawingButtonsDrawOnTheirSurfaces_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("upperColour"); // palette index drawn on plot 1, -1 for nothing
    QTest::addColumn<int>("lowerColour");
    QTest::addColumn<QList<QPoint>>("drawn");
    QTest::addColumn<QPoint>("notDrawn");
    // Trace 1 in blue (9), trace 2 in green (10), both lists empty: flat
    // traces along the base line, to x = 396 at single pitch, 408 at double.
    const QList<QPoint> singleTrace{{25, 150}, {396, 150}};
    // The trace ends at 24 + 62 * 6 = 396, so the point at x = 399 lies just beyond it.
    QTest::newRow("Plot 1") << "Command1" << 9 << -1 << singleTrace << QPoint(399, 150);
    QTest::newRow("Plot 2") << "Command5" << -1 << 10 << singleTrace << QPoint(399, 150);
    // At double pitch the end is 24 + 32 * 12 = 408, and x = 411 lies just beyond it.
    QTest::newRow("Plot 1 und 2") << "Command9" << 9 << 10 << QList<QPoint>{{25, 150}, {408, 150}}
                                  << QPoint(411, 150);
    // Dark blue ticks hang from the base line: short every 10 px, long every 50.
    const QList<QPoint> ticks{{24, 153}, {34, 153}, {74, 158}, {424, 158}};
    // The ticks count from x = 24, so 74 and 424 are long ones, 50 and 400 pixels on. The point at
    // x = 29 lies between two ticks.
    QTest::newRow("Skala of plot 1") << "Command12" << 1 << -1 << ticks << QPoint(29, 153);
    // The point that must stay free lies below the short tick at x = 34, which shows that short
    // ticks do not reach down to y = 158.
    QTest::newRow("Skala of plot 2") << "Command13" << -1 << 1 << ticks << QPoint(34, 158);
}

void AnalyserWindowTest::drawingButtonsDrawOnTheirSurfaces()
{
    QFETCH(QString, buttonName);
    QFETCH(int, upperColour);
    QFETCH(int, lowerColour);
    QFETCH(QList<QPoint>, drawn);
    QFETCH(QPoint, notDrawn);
    RecordedWindow w;
    DragBarTo(w.c().HScroll1, 9);
    DragBarTo(w.c().HScroll2, 10);
    Click(button(w.c(), buttonName));

    const std::pair<int, int> surfaces[] = {{0, upperColour}, {1, lowerColour}};
    for (const auto& [surface, colour] : surfaces) {
        const QImage image = w.plot(surface);
        if (colour < 0) {
            // These are all the colours this table draws with, so a count of zero for each means
            // that the button left this surface alone.
            for (const int index : {1, 9, 10})
                QCOMPARE(CountPixels(image, colourOf(index)), 0);
            continue;
        }
        for (const QPoint& point : drawn)
            QVERIFY2(image.pixelColor(point) == colourOf(colour), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
        // Without this check a surface filled entirely with the right colour would pass.
        QVERIFY(image.pixelColor(notDrawn) != colourOf(colour));
    }
}

void AnalyserWindowTest::clearButtonsEraseTheirSurfaces_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("upperErased");
    QTest::addColumn<bool>("lowerErased");
    QTest::newRow("löschen under Plot 1") << "Command14" << true << false;
    QTest::newRow("löschen under Plot 2") << "Command15" << false << true;
    QTest::newRow("Beide Plots löschen") << "Command2" << true << true;
}

void AnalyserWindowTest::clearButtonsEraseTheirSurfaces()
{
    QFETCH(QString, buttonName);
    QFETCH(bool, upperErased);
    QFETCH(bool, lowerErased);
    RecordedWindow w;
    // Taken before anything is drawn, so it shows what an erased plot must look like again.
    const QImage gridOnly = w.plot(0);
    DragBarTo(w.c().HScroll1, 9);
    // Both traces get the same blue, so one colour count serves both surfaces.
    DragBarTo(w.c().HScroll2, 9);
    w.port.queueReplies(std::vector<std::int16_t>(62, 16));
    Click(w.c().Command7);
    Click(w.c().Command9);
    QCOMPARE(w.n().SampleCount, 62.0);

    Click(button(w.c(), buttonName));
    // Checks both directions: an erased surface has no blue left, and the other one must still
    // have some.
    QCOMPARE(CountPixels(w.plot(0), colourOf(9)) == 0, upperErased);
    QCOMPARE(CountPixels(w.plot(1), colourOf(9)) == 0, lowerErased);
    if (upperErased)
        QCOMPARE(w.plot(0), gridOnly);
    // Each of the three buttons resets the sample count, even when it erases only one of the
    // plots.
    QCOMPARE(w.n().SampleCount, 0.0);
    QCOMPARE(w.c().List1->count(), 62); // the lists keep their entries
}

void AnalyserWindowTest::colourBarsColourSwatchAndNoteBox_data()
{
    QTest::addColumn<int>("trace");
    QTest::addColumn<int>("index");
    QTest::newRow("trace 1 pure red") << 1 << 12;
    QTest::newRow("trace 1 light grey") << 1 << 7;
    QTest::newRow("trace 2 green") << 2 << 10;
    QTest::newRow("trace 2 white") << 2 << 15;
}

void AnalyserWindowTest::colourBarsColourSwatchAndNoteBox()
{
    QFETCH(int, trace);
    QFETCH(int, index);
    RecordedWindow w;
    const auto& c = w.c();
    DragBarTo(trace == 1 ? c.HScroll1 : c.HScroll2, index);
    QCOMPARE(trace == 1 ? w.n().Colour1 : w.n().Colour2, double(index));
    // The other trace must keep its start value 0, so mixed-up bars would be noticed. The swatch
    // is checked the same way below.
    QCOMPARE(trace == 1 ? w.n().Colour2 : w.n().Colour1, 0.0);
    QCOMPARE((trace == 1 ? c.Shape1 : c.Shape2)->fillColour(), colourOf(index));
    QCOMPARE((trace == 1 ? c.Shape2 : c.Shape1)->fillColour(), QColor(Qt::black));
    QCOMPARE((trace == 1 ? c.Text2 : c.Text3)->textColour(), colourOf(index));
}

void AnalyserWindowTest::lineWidthOptionTakesEffectAtTheNextPlot()
{
    RecordedWindow w;
    DragBarTo(w.c().HScroll1, 9);
    Click(w.c().Option3);
    QCOMPARE(w.n().LineWidth, 3.0);
    QVERIFY(w.c().Option3->isChecked() && !w.c().Option1->isChecked());
    QCOMPARE(w.c().Picture1[0]->lineWidth(), 1); // nothing changes before the plot

    Click(w.c().Command1);
    QCOMPARE(w.c().Picture1[0]->lineWidth(), 3);
    const QImage image = w.plot(0);
    // A line of width 3 centred on y = 150 covers 149 to 151. The lists are empty, so the trace is
    // flat and any x along it would do.
    for (const int y : {kBaseLine - 1, kBaseLine, kBaseLine + 1})
        QCOMPARE(image.pixelColor(200, y), colourOf(9));
    QVERIFY(image.pixelColor(200, kBaseLine - 3) != colourOf(9));
}

void AnalyserWindowTest::plot1GivesTheNoteBoxTheTraceColour()
{
    RecordedWindow w;
    // The box starts out red, so the black below can only come from the plot button.
    QCOMPARE(w.c().Text2->textColour(), QColor(255, 0, 0));
    Click(w.c().Command1); // Colour1 is still 0: black
    QCOMPARE(w.c().Text2->textColour(), QColor(Qt::black));
}

void AnalyserWindowTest::portBoxToolTipListsThePortsOfThisMachine()
{
    RecordedWindow w;
    // The tip is empty until it is asked for, so the text compared below was set by the event.
    QVERIFY(w.c().Text1->toolTip().isEmpty());
    // Sending the event directly avoids moving a real pointer and waiting. sendEvent returns after
    // the event has been handled, so the tip can be read at once.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), w.c().Text1->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w.c().Text1, &hover);
    QCOMPARE(w.c().Text1->toolTip().toStdString(), acquisition::PortBoxToolTip());
    QVERIFY(w.port.calls() == std::vector<std::string>{"RTS 1"}); // looking opens nothing
}

void AnalyserWindowTest::failedOpenShowsTheMessage()
{
    RecordedWindow w;
    // Must be set before the click, as the click calls OPENCOM. Clearing the log then removes the
    // RTS call made while the window loaded.
    w.port.setOpenResult(0);
    w.log.clear();
    Click(w.c().Command4);
    // The exact order is checked: the message comes straight after the failed open, and the
    // time-out and line calls still follow it.
    QCOMPARE(w.log.entries(),
             (std::vector<std::string>{"OPENCOM COM1:9600,N,8,1", "showMessage Quillet: Schnittstelle nicht verfügbar",
                                       "TIMEINIT", "TIMEOUTS 300", "RTS 1", "DTR 1"}));
    QCOMPARE(w.c().Label1->text(), std::string("geschlossen"));
    QCOMPARE(w.n().OpenResult, 0.0);
}

void AnalyserWindowTest::closingTheWindowClosesThePortOnce()
{
    RecordedWindow w;
    w.log.clear();
    w.window.close();
    QVERIFY(!w.window->isVisible());
    // Comparing the whole log and not just looking for the call makes a second CLOSECOM, or any
    // other call on closing, fail the test.
    QCOMPARE(w.log.entries(), (std::vector<std::string>{"CLOSECOM"}));
}

// Makes a QApplication, which widgets need, unlike the two serial tests, which run without a GUI.
QTEST_MAIN(AnalyserWindowTest)
#include "test_analyser_window.moc"
