// SPDX-License-Identifier: GPL-3.0-or-later
// The drawings on a recording surface, line by line, and the palette.
#include <QLineF>
#include <QTest>

#include <algorithm>
#include <variant>
#include <vector>

#include "acquisition/sample_list.h"
#include "display/palette16.h"
#include "display/plot_operations.h"
#include "display/traces.h"

using display::Palette16;

namespace {

// Holds the entries in a plain vector, so the drawings can read a list box through its interface
// without a widget or a running GUI.
class ListBoxStandIn : public forms::ListBoxControl {
public:
    explicit ListBoxStandIn(const QStringList& entries = {})
    {
        for (const QString& entry : entries)
            entries_.push_back(entry.toStdString());
    }
    void removeAllEntries() override { entries_.clear(); }
    void appendEntry(const std::string& text) override { entries_.push_back(text); }
    int entryCount() const override { return static_cast<int>(entries_.size()); }
    // at() throws for an index outside the list, a negative one included, because the cast turns
    // it into a huge number. Reading past the end, which the trace tests do on purpose, is
    // expected to give 0 further up and not to rely on this method.
    std::string entryAt(int index) const override { return entries_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::string> entries_;
};

// A line as it was asked for, before any clipping or rounding to pixels.
struct Line {
    QLineF line;
    forms::Rgb colour;
};
struct Width {
    std::int16_t pixels;
};
// Carries no data; its place among the calls is what counts.
struct Clear {};
using Call = std::variant<Line, Width, Clear>;

// Keeps every call in order.
class RecordingSurface : public forms::PlotSurface {
public:
    void ClearDrawing() override { calls.push_back(Clear{}); }
    void SetLineWidth(std::int16_t pixels) override { calls.push_back(Width{pixels}); }
    void DrawLine(float x1, float y1, float x2, float y2, forms::Rgb colour) override
    {
        // The floats widen to doubles without loss, and the small whole coordinates used here are
        // exact in both, so lines can be compared directly.
        calls.push_back(Line{QLineF(x1, y1, x2, y2), colour});
    }

    // Picks the lines out of the record in drawing order. Positions in the result count lines only
    // and differ from positions in calls.
    std::vector<Line> lines() const
    {
        std::vector<Line> drawn;
        for (const Call& call : calls)
            if (const auto* line = std::get_if<Line>(&call))
                drawn.push_back(*line);
        return drawn;
    }
    std::vector<std::int16_t> widths() const
    {
        std::vector<std::int16_t> set;
        for (const Call& call : calls)
            if (const auto* width = std::get_if<Width>(&call))
                set.push_back(width->pixels);
        return set;
    }

    // Open to the tests, which read it directly when the order of different kinds of call matters,
    // such as the width coming before the first line.
    std::vector<Call> calls;
};

struct FillStandIn : forms::FillColourControl {
    void setFillColour(forms::Rgb colour) override { fill = colour; }
    // A colour that is not in the palette, so a fill that was never set cannot match an expected
    // one.
    forms::Rgb fill{1, 2, 3};
};
struct TextColourStandIn : forms::TextColourControl {
    void setTextColour(forms::Rgb colour) override { text = colour; }
    forms::Rgb text{1, 2, 3};
};

// Selects which trace function draw() runs. As a scoped enum it can have an entry called Line
// beside the struct of that name.
enum class Drawing { Step, Line, Paired };

constexpr std::int16_t kColour1 = 9;  // blue
constexpr std::int16_t kColour2 = 12; // red

// The window's numbers that a drawing works on.
struct WindowNumbers {
    // Previous and current level of the first and second trace, kept outside the drawing functions
    // as the window does.
    double prevLevel = 0, curLevel = 0, prevLevel2 = 0, curLevel2 = 0;
    double lineWidth = 1;
};

void draw(Drawing drawing, forms::PlotSurface& surface, const QStringList& entries1, const QStringList& entries2,
          std::int16_t pitch, std::int16_t steps, WindowNumbers& numbers)
{
    // The boxes come before the lists because a SampleList goes on reading from its box while
    // drawing, so the box must outlive it.
    ListBoxStandIn box1(entries1), box2(entries2);
    const acquisition::SampleList list1(box1), list2(box2);
    // The drawing writes its levels back through this into numbers, which is why numbers is taken
    // by reference and can be checked afterwards.
    const display::TraceLevels levels{numbers.prevLevel, numbers.curLevel};
    switch (drawing) {
    case Drawing::Step:
        // The step and line traces use the first list alone; entries2 has no effect on them.
        display::StepTrace(surface, list1, {kColour1, numbers.lineWidth}, pitch, steps, levels);
        break;
    case Drawing::Line:
        display::LineTrace(surface, list1, {kColour1, numbers.lineWidth}, pitch, steps, levels);
        break;
    case Drawing::Paired:
        // The first list is drawn with kColour1 and the second with kColour2, each with its own
        // pair of levels.
        display::PairedLineTrace(surface, list1, list2, kColour1, kColour2, numbers.lineWidth, pitch, steps,
                                 levels, {numbers.prevLevel2, numbers.curLevel2});
        break;
    }
}

// Gives a list of equal entries, so the trace stays level until the entries run out and the change
// to 0 is easy to find.
QStringList repeated(const QString& entry, int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << entry;
    return entries;
}

// Gives the text for failure messages, for example (24, 140)-(30, 140) in 0,0,255.
char* describe(const Line& line)
{
    return QTest::toString(QStringLiteral("(%1, %2)-(%3, %4) in %5,%6,%7")
                               .arg(line.line.x1()).arg(line.line.y1()).arg(line.line.x2()).arg(line.line.y2())
                               .arg(line.colour.red).arg(line.colour.green).arg(line.colour.blue));
}

} // namespace

// Lets the test tables hold these types in a QVariant. The macro has to stand at global scope,
// outside the unnamed namespace that defines Drawing.
Q_DECLARE_METATYPE(Drawing)
Q_DECLARE_METATYPE(forms::Rgb)

class TraceTests : public QObject {
    Q_OBJECT
private slots:
    void palette_data();
    void palette();
    void workedExamples_data();
    void workedExamples();
    void traceEnds_data();
    void traceEnds();
    void entriesAreReadAtEveryDrawing();
    void scaleTicks_data();
    void scaleTicks();
    void plotOperations();
};

void TraceTests::palette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<forms::Rgb>("rgb");
    // The index works as bits: 1 adds blue, 2 green and 4 red at 128, and from 9 on 8 raises them
    // to 255. So 3 is {0, 128, 128} and 12, which is 8 + 4, is {255, 0, 0}. The greys 7 and 8 are
    // the exceptions, with 192 and 128 in all three channels.
    const forms::Rgb table[16] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                  {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                  {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                  {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i)
        QTest::addRow("index %d", i) << i << table[i];
}

void TraceTests::palette()
{
    QFETCH(int, index);
    QFETCH(forms::Rgb, rgb);
    // The channels are compared one by one, so a failure names the wrong one with its value.
    const forms::Rgb got = Palette16(static_cast<std::int16_t>(index));
    QCOMPARE(got.red, rgb.red);
    QCOMPARE(got.green, rgb.green);
    QCOMPARE(got.blue, rgb.blue);
    if (index == 7)
        QVERIFY2(!(got == Palette16(15)), "light grey must not be white");
}

void TraceTests::workedExamples_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<QStringList>("entries1");
    QTest::addColumn<QStringList>("entries2");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QList<QLineF>>("firstLines");
    // Palette indices, one for each entry of firstLines and in the same order.
    QTest::addColumn<QList<int>>("colours");

    // A value is drawn at 150 minus itself, so 10, 40 and 20 lie at 140, 110 and 130. Each step
    // draws a flat line at the previous level, then an upright at its right end to the new one.
    // The first step takes its own level as the previous one, so its upright from (30, 140) to
    // (30, 140) has no length.
    QTest::newRow("step trace") << Drawing::Step << QStringList{" 10", " 40", " 20"} << QStringList{} << 6
                                << QList<QLineF>{{24, 140, 30, 140}, {30, 140, 30, 140}, {30, 140, 36, 140},
                                                 {36, 140, 36, 110}, {36, 110, 42, 110}, {42, 110, 42, 130}}
                                << QList<int>{kColour1, kColour1, kColour1, kColour1, kColour1, kColour1};
    // The base line is 275 here, so 100, 150 and 50 lie at 175, 125 and 225. Each step draws one
    // line that slopes from the previous level to the new one; the first is flat because it has no
    // earlier sample.
    QTest::newRow("line trace") << Drawing::Line << QStringList{" 100", " 150", " 50"} << QStringList{} << 6
                                << QList<QLineF>{{24, 175, 30, 175}, {30, 175, 36, 125}, {36, 125, 42, 225}}
                                << QList<int>{kColour1, kColour1, kColour1};
    QTest::newRow("paired line trace")
        << Drawing::Paired << QStringList{" 100", " 150"} << QStringList{" 20", " 30"} << 12
        << QList<QLineF>{{24, 175, 36, 175}, {24, 255, 36, 255}, {36, 175, 48, 125}, {36, 255, 48, 245}}
        << QList<int>{kColour1, kColour2, kColour1, kColour2};
}

void TraceTests::workedExamples()
{
    QFETCH(Drawing, drawing);
    QFETCH(QStringList, entries1);
    QFETCH(QStringList, entries2);
    QFETCH(int, pitch);
    QFETCH(QList<QLineF>, firstLines);
    QFETCH(QList<int>, colours);

    RecordingSurface surface;
    WindowNumbers numbers;
    numbers.lineWidth = 2;
    // Three steps are enough for the examples; every further step reads past the lists.
    const auto steps = static_cast<std::int16_t>(drawing == Drawing::Paired ? 2 : 3);
    draw(drawing, surface, entries1, entries2, static_cast<std::int16_t>(pitch), steps, numbers);

    // The width has to be set before the first line, or that line would be drawn with whatever
    // width the surface had before.
    QVERIFY(std::holds_alternative<Width>(surface.calls.front()));
    QCOMPARE(std::get<Width>(surface.calls.front()).pixels, 2);
    const std::vector<Line> lines = surface.lines();
    // A wrong count ends the test here, so the loop below never indexes past the recorded lines.
    QCOMPARE(lines.size(), static_cast<std::size_t>(firstLines.size()));
    for (qsizetype i = 0; i < firstLines.size(); ++i) {
        const Line expected{firstLines[i], Palette16(static_cast<std::int16_t>(colours[i]))};
        QVERIFY2(lines[i].line == expected.line && lines[i].colour == expected.colour,
                 qPrintable(QStringLiteral("line %1: got %2, expected %3")
                                .arg(i).arg(describe(lines[i])).arg(describe(expected))));
    }
    // The levels stay in the window's numbers, last level last.
    QCOMPARE(numbers.prevLevel, numbers.curLevel);
    // In a paired drawing the last line belongs to the second list, so the first list's last one
    // is two from the end: of four lines, index 2, with the level 125. The single line trace ends
    // on its last line, at 225.
    QCOMPARE(numbers.curLevel, double(firstLines[firstLines.size() - (drawing == Drawing::Paired ? 2 : 1)].y2()));
}

void TraceTests::traceEnds_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("steps");
    // The right end is 24 + steps * pitch. The four full plots reach 24 + 62 * 6 = 396, 24 + 32 *
    // 12 = 408, 24 + 61 * 6 = 390 and 24 + 31 * 12 = 396.
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("baseLine");
    QTest::addColumn<double>("flatFromX"); // every line from here to the end lies on the base line
    QTest::addColumn<QList<QLineF>>("someLines");

    using display::kAnalyserPairedSteps;
    using display::kAnalyserSingleSteps;
    using display::kScopePairedSteps;
    using display::kScopeSingleSteps;
    // Lies right of any line drawn, so the check for flat lines never applies in rows that use it.
    constexpr double none = 1e9;
    QTest::newRow("quillet single, empty list")
        << Drawing::Step << QStringList{} << 6 << int(kAnalyserSingleSteps) << 396.0 << 150.0 << 24.0
        << QList<QLineF>{{390, 150, 396, 150}, {396, 150, 396, 150}};
    QTest::newRow("quillet paired, empty list")
        << Drawing::Step << QStringList{} << 12 << int(kAnalyserPairedSteps) << 408.0 << 150.0 << 24.0
        << QList<QLineF>{{396, 150, 408, 150}};
    QTest::newRow("vanterm single, empty list")
        << Drawing::Line << QStringList{} << 6 << int(kScopeSingleSteps) << 390.0 << 275.0 << 24.0
        << QList<QLineF>{{384, 275, 390, 275}};
    QTest::newRow("vanterm paired, empty lists")
        << Drawing::Paired << QStringList{} << 12 << int(kScopePairedSteps) << 396.0 << 275.0 << 24.0
        << QList<QLineF>{{384, 275, 396, 275}};
    // A paired capture fills 31 entries, the paired plot reads 32: index 31 reads 0.
    QTest::newRow("quillet paired plot past 31 entries")
        << Drawing::Step << repeated(" 40", 31) << 12 << int(kAnalyserPairedSteps) << 408.0 << 150.0 << none
        << QList<QLineF>{{396, 110, 408, 110}, {408, 110, 408, 150}};
    // The 31 entries end at 24 + 31 * 6 = 210. The next step still runs level to 216 and drops
    // there, so the flat part is looked for from 216.5, which leaves out the upright at 216
    // itself.
    QTest::newRow("quillet single plot of 31 entries")
        << Drawing::Step << repeated(" 40", 31) << 6 << int(kAnalyserSingleSteps) << 396.0 << 150.0 << 216.5
        << QList<QLineF>{{210, 110, 216, 110}, {216, 110, 216, 150}, {216, 150, 222, 150}};
    // The line trace slopes down to the base line between 210 and 216, one step earlier than the
    // step trace reaches it. The limit 210.5 leaves out that sloping line, which starts at 210.
    QTest::newRow("vanterm single plot of 31 entries")
        << Drawing::Line << repeated(" 40", 31) << 6 << int(kScopeSingleSteps) << 390.0 << 275.0 << 210.5
        << QList<QLineF>{{204, 235, 210, 235}, {210, 235, 216, 275}, {216, 275, 222, 275}};
    // 150 - 200 is -50, above the top edge at 0. The coordinate is expected unchanged, so values
    // are not limited to the plot's height.
    QTest::newRow("quillet value above the top edge")
        << Drawing::Step << QStringList{" 200", " 150"} << 6 << 2 << 36.0 << 150.0 << none
        << QList<QLineF>{{24, -50, 30, -50}, {30, -50, 30, -50}, {30, -50, 36, -50}, {36, -50, 36, 0}};
    QTest::newRow("vanterm 250 on the top dotted line")
        << Drawing::Line << QStringList{" 250", " 255"} << 6 << 2 << 36.0 << 275.0 << none
        << QList<QLineF>{{24, 25, 30, 25}, {30, 25, 36, 20}};
}

void TraceTests::traceEnds()
{
    QFETCH(Drawing, drawing);
    QFETCH(QStringList, entries);
    QFETCH(int, pitch);
    QFETCH(int, steps);
    QFETCH(double, endX);
    QFETCH(double, baseLine);
    QFETCH(double, flatFromX);
    QFETCH(QList<QLineF>, someLines);

    RecordingSurface surface;
    // The levels start at 0, which as a coordinate is the top edge. The empty lists must still
    // give lines on the base line from x = 24 on, so the first step may not start from these old
    // levels.
    WindowNumbers numbers;
    draw(drawing, surface, entries, entries, static_cast<std::int16_t>(pitch), static_cast<std::int16_t>(steps),
         numbers);
    const std::vector<Line> lines = surface.lines();
    // A step trace draws two lines per step and a paired drawing one for each list. The single
    // step trace with 62 steps therefore has 124 lines.
    QCOMPARE(lines.size(), static_cast<std::size_t>(steps * (drawing == Drawing::Step ? 2 : 1) *
                                                    (drawing == Drawing::Paired ? 2 : 1)));
    double rightmost = 0;
    for (const Line& line : lines) {
        rightmost = std::max({rightmost, line.line.x1(), line.line.x2()});
        // The smaller x decides, so a line counts as part of the flat stretch only when it lies
        // there with its full length.
        if (std::min(line.line.x1(), line.line.x2()) >= flatFromX)
            QVERIFY2(line.line.y1() == baseLine && line.line.y2() == baseLine, describe(line));
    }
    QCOMPARE(rightmost, endX);
    for (const QLineF& expected : someLines) {
        // Looks for the line anywhere in the drawing, since the rows name a few telling lines and
        // not their positions.
        const bool drawn = std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.line == expected; });
        QVERIFY2(drawn, qPrintable(QStringLiteral("(%1, %2)-(%3, %4) not drawn")
                                      .arg(expected.x1()).arg(expected.y1()).arg(expected.x2()).arg(expected.y2())));
    }
}

void TraceTests::entriesAreReadAtEveryDrawing()
{
    ListBoxStandIn box({" 10"});
    // Built once and used for both drawings, while the box behind it changes in between. A list
    // that copied the entries here would draw 10 twice.
    const acquisition::SampleList list(box);
    double prev = 0, cur = 0;
    RecordingSurface first, second;
    display::StepTrace(first, list, {kColour1, 1}, 6, 1, {prev, cur});
    box.removeAllEntries();
    box.appendEntry(" 30");
    // Starts at 150 - 30 = 120, though the levels still hold 140 from the first drawing. The start
    // of a trace must ignore them, or the first line would lie at 140.
    display::StepTrace(second, list, {kColour2, 1}, 6, 1, {prev, cur});
    QCOMPARE(first.lines().front().line, QLineF(24, 140, 30, 140));
    QCOMPARE(second.lines().front().line, QLineF(24, 120, 30, 120));
    QVERIFY(second.lines().front().colour == Palette16(kColour2));
}

void TraceTests::scaleTicks_data()
{
    QTest::addColumn<double>("baseLine");
    // The same base lines as the traces above use for the value 0.
    QTest::newRow("quillet") << 150.0;
    QTest::newRow("vanterm") << 275.0;
}

void TraceTests::scaleTicks()
{
    QFETCH(double, baseLine);
    RecordingSurface surface;
    WindowNumbers numbers;
    numbers.lineWidth = 3;
    draw(Drawing::Line, surface, {}, {}, 6, 1, numbers);
    display::ScaleTicks(surface, baseLine);
    display::ScaleTicks(surface, baseLine);
    draw(Drawing::Line, surface, {}, {}, 6, 1, numbers);

    // Each call of ScaleTicks sets the width to 1 for its ticks. The trace drawn afterwards sets 3
    // again from the window's number, which the ticks must leave alone.
    QCOMPARE(surface.widths(), (std::vector<std::int16_t>{3, 1, 1, 3}));
    QCOMPARE(numbers.lineWidth, 3.0);
    std::vector<Line> lines = surface.lines();
    // A line trace of one step draws a single line, and each call of ScaleTicks draws 50. The
    // ticks of the first call therefore stand at indices 1 to 50, those of the second at 51 to
    // 100.
    QCOMPARE(lines.size(), std::size_t(1 + 50 + 50 + 1));
    const std::vector<Line> ticks(lines.begin() + 1, lines.begin() + 51);
    for (int i = 0; i < 50; ++i) {
        // The 41 short ticks come first, from 24 to 424 in steps of 10, and are 5 long. The 9 long
        // ones follow, from 24 to 424 in steps of 50, and are 10 long. At those nine places both
        // kinds are drawn.
        const bool shortTick = i < 41;
        const double x = shortTick ? 24 + 10 * i : 24 + 50 * (i - 41);
        const QLineF expected(x, baseLine, x, baseLine + (shortTick ? 5 : 10));
        QVERIFY2(ticks[i].line == expected && ticks[i].colour == (forms::Rgb{0, 0, 128}), describe(ticks[i]));
    }
    // The second press draws the very same ticks.
    for (int i = 0; i < 50; ++i)
        QVERIFY(lines[1 + i].line == lines[51 + i].line);
}

void TraceTests::plotOperations()
{
    RecordingSurface upper, lower;
    // Any value but 0 will do; the check is that clearing the plot also sets the caller's count
    // back.
    double sampleCount = 62;
    display::ClearPlot(upper, sampleCount);
    QCOMPARE(sampleCount, 0.0);
    QCOMPARE(upper.calls.size(), std::size_t(1));
    QVERIFY(std::holds_alternative<Clear>(upper.calls.front()));
    // Clearing one plot must not touch the other.
    QVERIFY(lower.calls.empty());

    sampleCount = 31;
    display::ClearBothPlots(upper, lower, sampleCount);
    QCOMPARE(sampleCount, 0.0);
    // Two calls, because the upper surface still holds the one from ClearPlot above.
    QCOMPARE(upper.calls.size(), std::size_t(2));
    QCOMPARE(lower.calls.size(), std::size_t(1));
    QVERIFY(std::holds_alternative<Clear>(lower.calls.front()));

    double colour = 0;
    FillStandIn swatch;
    TextColourStandIn noteBox;
    // The new index is stored in colour, and its palette colour goes to the swatch and to the text
    // box, if one is given. Index 12 is {255, 0, 0}.
    display::ColourBarChanged(12, colour, swatch, &noteBox);
    QCOMPARE(colour, 12.0);
    QVERIFY(swatch.fill == (forms::Rgb{255, 0, 0}));
    QVERIFY(noteBox.text == (forms::Rgb{255, 0, 0}));
    display::ColourBarChanged(7, colour, swatch);
    QCOMPARE(colour, 7.0);
    QVERIFY(swatch.fill == (forms::Rgb{192, 192, 192}));
    // The second change passed no text box, so this one keeps the red from the first.
    QVERIFY(noteBox.text == (forms::Rgb{255, 0, 0}));
}

// Runs without a GUI application, which is enough because surfaces and controls here are plain
// classes and no widget is created.
QTEST_GUILESS_MAIN(TraceTests)
#include "trace_tests.moc"
