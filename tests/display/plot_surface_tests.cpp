// SPDX-License-Identifier: GPL-3.0-or-later
// The real plot surface: pixels of its backing image, its grids and marks.
#include <QApplication>
#include <QTest>

#include "acquisition/sample_list.h"
#include "display/palette16.h"
#include "display/plot_decor.h"
#include "display/plot_operations.h"
#include "display/plot_surface.h"
#include "display/traces.h"

using display::PlotSurfaceWidget;

namespace {

// Twips become pixels at 15 to one, so this is 70, 10, 437, 171 in pixels. geometry() checks the
// same conversion on the other two rectangles.
const forms::TwipsRect kAnalyserUpper{1050, 150, 6555, 2565};
const forms::TwipsRect kAnalyserLower{1050, 2850, 6555, 2565};
const forms::TwipsRect kScope{150, 0, 6855, 4695};

// qRgb sets alpha to 255, so comparing with these constants matches only fully opaque pixels of
// exactly this colour; a blended edge pixel counts as neither.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

QRgb rgbOf(forms::Rgb colour)
{
    return qRgb(colour.red, colour.green, colour.blue);
}

QRgb background()
{
    return forms::windowColour().rgb();
}

// The smallest rectangle holding every pixel of the colour, and their count.
struct Coverage {
    QRect bounds;
    int pixels = 0;
};

// Visits every pixel of the image, so its results are in image pixels. These equal surface
// coordinates only at device pixel ratio 1, which the expected numbers in this suite rely on.
Coverage coverage(const QImage& image, QRgb colour)
{
    Coverage found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) {
                // Uniting a null QRect with another rectangle yields the other, so the first match
                // sets the bounds. With no match they stay QRect() with a count of 0, which the
                // "wholly outside" row expects.
                found.bounds |= QRect(x, y, 1, 1);
                ++found.pixels;
            }
    return found;
}

// Keeps the entries in a vector, so SampleList can be filled and read without a real list box
// widget. An index out of range, negative ones included, throws std::out_of_range from at().
class ListBoxStandIn : public forms::ListBoxControl {
public:
    void removeAllEntries() override { entries_.clear(); }
    void appendEntry(const std::string& text) override { entries_.push_back(text); }
    int entryCount() const override { return static_cast<int>(entries_.size()); }
    std::string entryAt(int index) const override { return entries_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::string> entries_;
};

// Grid columns stand at x = 24, 74, ... 424, nine within the image width. A dotted row is also
// black where a column crosses it, so blackInRow skips these positions to count the row's own
// pixels.
bool isGridColumn(int x)
{
    return (x - 24) % 50 == 0;
}

// Black pixels of one row between x0 and x1, the crossings of vertical grid lines left out.
int blackInRow(const QImage& image, int y, int x0, int x1)
{
    int count = 0;
    // Both ends are included: 24 to 424 is 401 pixels, less 9 grid columns gives the 392 expected
    // of a solid base line.
    for (int x = x0; x <= x1; ++x)
        if (!isGridColumn(x) && image.pixel(x, y) == kBlack)
            ++count;
    return count;
}

} // namespace

// QTest runs the private slots in the order declared, initTestCase first. A slot with a _data
// partner runs once for each row the partner adds. Each test builds its own surfaces, so none
// depends on what another has drawn.
class PlotSurfaceTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void geometry();
    void lineCoverage_data();
    void lineCoverage();
    void exactPaletteColours_data();
    void exactPaletteColours();
    void stepTracePixels();
    void clearingRestoresBackgroundAndGrid();
    void gridRows_data();
    void gridRows();
    void gridColumns_data();
    void gridColumns();
    void analyserMarks();
    void scopeMarks();
    void drawingSurvivesHideAndShow();
};

void PlotSurfaceTests::initTestCase()
{
    forms::prepareApplication();
}

void PlotSurfaceTests::geometry()
{
    QWidget window;
    PlotSurfaceWidget analyser(&window, kAnalyserLower);
    PlotSurfaceWidget scope(&window, kScope);
    // 1050 / 15 = 70, 2850 / 15 = 190, 6555 / 15 = 437 and 2565 / 15 = 171.
    QCOMPARE(analyser.geometry(), QRect(70, 190, 437, 171));
    QCOMPARE(scope.geometry(), QRect(10, 0, 457, 313));
    // The drawing area sits 2 pixels inside the widget on each side, so 437 x 171 leaves 433 x
    // 167. Drawing coordinates and the backing image refer to this inner area, not to the outer
    // widget.
    QCOMPARE(analyser.drawingArea()->geometry(), QRect(2, 2, 433, 167));
    QCOMPARE(analyser.image().size(), QSize(433, 167));
    QCOMPARE(scope.image().size(), QSize(453, 309));
    QCOMPARE(coverage(analyser.image(), background()).pixels, 433 * 167); // nothing static yet
}

void PlotSurfaceTests::lineCoverage_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("pixels");

    // Both end points are drawn, so x from 30 to 60 makes 31 pixels, not 30.
    QTest::newRow("1 px") << QLineF(30, 100, 60, 100) << 1 << QRect(30, 100, 31, 1) << 31;
    // An even width cannot be centred on a pixel; the extra one goes to the left and above, giving
    // x 29 to 60 and y 99 to 100, so 32 x 2 = 64.
    QTest::newRow("2 px") << QLineF(30, 100, 60, 100) << 2 << QRect(29, 99, 32, 2) << 64;
    // Width 3 reaches one pixel past the line on every side, its ends included: x 29 to 61 and y
    // 99 to 101, so 33 x 3 = 99.
    QTest::newRow("3 px") << QLineF(30, 100, 60, 100) << 3 << QRect(29, 99, 33, 3) << 99;
    QTest::newRow("3 px vertical") << QLineF(50, 20, 50, 40) << 3 << QRect(49, 19, 3, 23) << 69;
    // The image is 433 wide with 432 as its last column, so 400 to 432 leaves 33 pixels of the
    // line.
    QTest::newRow("cut at the right edge") << QLineF(400, 10, 900, 10) << 1 << QRect(400, 10, 33, 1) << 33;
    // Only y = 0 to 5 lies inside the image, 6 pixels. The part with negative y must be dropped
    // without shifting the rest.
    QTest::newRow("cut at the top edge") << QLineF(100, -50, 100, 5) << 1 << QRect(100, 0, 1, 6) << 6;
    QTest::newRow("wholly outside") << QLineF(100, -50, 300, -20) << 3 << QRect() << 0;
}

void PlotSurfaceTests::lineCoverage()
{
    QFETCH(QLineF, line);
    QFETCH(int, width);
    QFETCH(QRect, bounds);
    QFETCH(int, pixels);

    PlotSurfaceWidget surface(nullptr, kAnalyserUpper);
    surface.SetLineWidth(static_cast<std::int16_t>(width));
    surface.DrawLine(line.x1(), line.y1(), line.x2(), line.y2(), {255, 0, 0});
    const QImage image = surface.image();
    const Coverage red = coverage(image, kRed);
    QCOMPARE(red.bounds, bounds);
    QCOMPARE(red.pixels, pixels);
    // Red and background together must fill the whole image. An antialiased line would leave
    // pixels of a third colour and make the sum fall short.
    QCOMPARE(red.pixels + coverage(image, background()).pixels, 433 * 167); // no blended pixels
    QCOMPARE(surface.lineWidth(), width);
}

void PlotSurfaceTests::exactPaletteColours_data()
{
    QTest::addColumn<int>("index");
    for (int index : {1, 4, 7, 8, 14, 15})
        QTest::addRow("index %d", index) << index;
}

void PlotSurfaceTests::exactPaletteColours()
{
    QFETCH(int, index);
    PlotSurfaceWidget surface(nullptr, kAnalyserUpper);
    surface.ClearDrawing();
    surface.SetLineWidth(2);
    surface.DrawLine(10, 10, 80, 60, {255, 255, 255}); // white under the line, so 15 shows as drawn too
    surface.DrawLine(10, 10, 80, 60, display::Palette16(static_cast<std::int16_t>(index)));
    // (45, 35) is the midpoint of the line from (10, 10) to (80, 60), so it is well away from the
    // ends, whose shape depends on the pen.
    QCOMPARE(QColor(surface.image().pixel(45, 35)), QColor(rgbOf(display::Palette16(static_cast<std::int16_t>(index)))));
}

void PlotSurfaceTests::stepTracePixels()
{
    PlotSurfaceWidget surface(nullptr, kAnalyserUpper);
    display::DecorateAnalyserPlot(surface, true);
    ListBoxStandIn box;
    acquisition::SampleList list(box);
    // The base line is at y = 150 and a value is drawn one pixel up per unit: 10 gives y = 140, 40
    // gives 110 and 20 gives 130.
    for (std::int16_t value : {10, 40, 20})
        list.Append(value);
    double prev = 0, cur = 0;
    display::StepTrace(surface, list, {12, 1}, display::kSinglePitch, 3, {prev, cur});

    const QImage image = surface.image();
    // Entry 0 at y = 140 up to x = 36, the edge up to 110, entry 1 up to 42, the edge down to 130.
    for (QPoint point : {QPoint(24, 140), QPoint(35, 140), QPoint(36, 125), QPoint(36, 110), QPoint(42, 110),
                         QPoint(42, 130)})
        QVERIFY2(image.pixel(point) == kRed, qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    // x runs from 24 to 42 and y from 110 to 140. The right edge at 42 shows that the last entry,
    // 20, only sets where the final edge ends and gets no horizontal run of its own.
    QCOMPARE(coverage(image, kRed).bounds, QRect(24, 110, 19, 31));
    // This point lies above the run of entry 0 and left of the rising edge at x = 36, so red here
    // would mean a slanted join instead of a step.
    QCOMPARE(image.pixel(30, 120), background());
    QCOMPARE(image.pixel(24, 100), kBlack); // the grid beside the trace stays
}

void PlotSurfaceTests::clearingRestoresBackgroundAndGrid()
{
    QWidget window;
    PlotSurfaceWidget upper(&window, kAnalyserUpper);
    PlotSurfaceWidget lower(&window, kAnalyserLower);
    display::DecorateAnalyserPlot(upper, true);
    display::DecorateAnalyserPlot(lower, false);
    // Taken after the grid is drawn but before any trace, this is the state that clearing must
    // bring back. QImage shares its data copy-on-write, so later drawing does not alter it.
    const QImage pristine = upper.image();

    ListBoxStandIn box;
    acquisition::SampleList list(box);
    // The product is taken before the remainder, so the values jump about between 0 and 159: 0,
    // 37, 74, 111, 148, 25 and so on. That spreads the trace over most of the plot height.
    for (int i = 0; i < 62; ++i)
        list.Append(static_cast<std::int16_t>(i * 37 % 160));
    double prev = 0, cur = 0, sampleCount = 62;
    for (PlotSurfaceWidget* surface : {&upper, &lower}) {
        display::StepTrace(*surface, list, {10, 3}, display::kSinglePitch, display::kAnalyserSingleSteps, {prev, cur});
        display::ScaleTicks(*surface, display::kAnalyserBaseLine);
    }
    // Without this check the comparison after clearing would also pass if nothing had been drawn.
    QVERIFY(upper.image() != pristine);

    display::ClearPlot(upper, sampleCount);
    QCOMPARE(upper.image(), pristine);
    QCOMPARE(upper.lineWidth(), 1); // ClearDrawing keeps the width the ticks left
    // Clearing the upper plot must leave the lower one's trace alone; ClearBothPlots below then
    // has something to remove.
    QVERIFY(lower.image() != pristine);
    // ClearPlot resets the caller's variable through its argument, from 62 to 0.
    QCOMPARE(sampleCount, 0.0);

    display::ClearBothPlots(upper, lower, sampleCount);
    QCOMPARE(lower.image(), pristine); // grids are alike; the labels are no part of the image
}

void PlotSurfaceTests::gridRows_data()
{
    QTest::addColumn<bool>("scope");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("minimum"); // black pixels at least
    QTest::addColumn<int>("maximum"); // and at most

    // Dotted: about one pixel in three; solid: every pixel from 24 to 424 (9 grid columns left out).
    QTest::newRow("quillet dotted y=25") << false << 25 << 25 << 423 << 100 << 200;
    // Columns 25 to 423 are 399 pixels, less the 7 inner grid columns is 392. One in three is
    // about 131, and the limits of 100 and 200 leave room for how the dots fall.
    QTest::newRow("quillet dotted y=125") << false << 125 << 25 << 423 << 100 << 200;
    QTest::newRow("quillet base line") << false << 150 << 24 << 424 << 392 << 392;
    QTest::newRow("quillet above the grid") << false << 15 << 0 << 432 << 0 << 0;
    QTest::newRow("quillet under the base line") << false << 151 << 0 << 432 << 0 << 0;
    QTest::newRow("quillet between lines") << false << 26 << 0 << 432 << 0 << 0;
    QTest::newRow("vanterm base line") << true << 275 << 24 << 424 << 392 << 392;
    QTest::newRow("vanterm dotted y=100") << true << 100 << 25 << 423 << 100 << 200;
    QTest::newRow("vanterm dotted y=250") << true << 250 << 25 << 423 << 100 << 200;
    // Some scope lines are not level. This one is at y = 25 on the left and y = 24 on the right,
    // changing between x = 200 and 225, so four rows check that each half is present at its own
    // height and absent at the other's.
    QTest::newRow("vanterm line 1 left at 25") << true << 25 << 25 << 200 << 20 << 100;
    QTest::newRow("vanterm line 1 not at 25 right") << true << 25 << 225 << 423 << 0 << 0;
    QTest::newRow("vanterm line 1 right at 24") << true << 24 << 225 << 423 << 20 << 100;
    QTest::newRow("vanterm line 1 not at 24 left") << true << 24 << 25 << 200 << 0 << 0;
    QTest::newRow("vanterm line 2 left at 50") << true << 50 << 25 << 120 << 10 << 50;
    QTest::newRow("vanterm line 2 not at 50 right") << true << 50 << 125 << 423 << 0 << 0;
    QTest::newRow("vanterm line 2 right at 48") << true << 48 << 325 << 423 << 10 << 50;
    QTest::newRow("vanterm line 2 not at 48 left") << true << 48 << 25 << 320 << 0 << 0;
    QTest::newRow("vanterm line 9 at 224") << true << 224 << 25 << 423 << 100 << 200;
    QTest::newRow("vanterm line 9 not at 225") << true << 225 << 25 << 423 << 0 << 0;
    QTest::newRow("vanterm under the base line") << true << 276 << 0 << 452 << 0 << 0;
}

void PlotSurfaceTests::gridRows()
{
    QFETCH(bool, scope);
    QFETCH(int, y);
    QFETCH(int, x0);
    QFETCH(int, x1);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    PlotSurfaceWidget surface(nullptr, scope ? kScope : kAnalyserUpper);
    if (scope)
        display::DecorateScopePlot(surface);
    else
        display::DecorateAnalyserPlot(surface, true);
    const int black = blackInRow(surface.image(), y, x0, x1);
    // Both limits are inclusive, so a row with equal limits demands an exact count. The count is
    // printed on failure.
    QVERIFY2(black >= minimum && black <= maximum, qPrintable(QString::number(black)));
}

void PlotSurfaceTests::gridColumns_data()
{
    QTest::addColumn<bool>("scope");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<bool>("solid");

    QTest::newRow("quillet left") << false << 24 << 150 << true;
    QTest::newRow("quillet right") << false << 424 << 150 << true;
    QTest::newRow("quillet x=74") << false << 74 << 150 << false;
    QTest::newRow("quillet x=374") << false << 374 << 150 << false;
    QTest::newRow("vanterm left") << true << 24 << 275 << true;
    QTest::newRow("vanterm right") << true << 424 << 275 << true;
    QTest::newRow("vanterm x=224") << true << 224 << 275 << false;
}

// A vertical grid line from y = 16 to the base line, solid or with gaps, and nothing above it.
void PlotSurfaceTests::gridColumns()
{
    QFETCH(bool, scope);
    QFETCH(int, x);
    QFETCH(int, bottom);
    QFETCH(bool, solid);

    PlotSurfaceWidget surface(nullptr, scope ? kScope : kAnalyserUpper);
    if (scope)
        display::DecorateScopePlot(surface);
    else
        display::DecorateAnalyserPlot(surface, true);
    const QImage image = surface.image();
    int black = 0;
    for (int y = 16; y < bottom; ++y) // the base line crosses at the bottom
        black += image.pixel(x, y) == kBlack;
    // Rows 16 to bottom - 1 give 134 pixels for the analyser and 259 for the scope. A dotted
    // column may have a quarter to a half of them black: 33 to 67, or 64 to 129.
    const int length = bottom - 16;
    if (solid)
        QCOMPARE(black, length);
    else
        QVERIFY2(black >= length / 4 && black <= length / 2, qPrintable(QString::number(black)));
    QCOMPARE(image.pixel(x, 15), background());
    // The loop above leaves the base line pixel out, as it is black even under a dotted column. It
    // is checked here, with the row beneath it clear, so the column must end exactly on the base
    // line.
    QCOMPARE(image.pixel(x, bottom), kBlack);
    QCOMPARE(image.pixel(x, bottom + 1), background());
}

void PlotSurfaceTests::analyserMarks()
{
    QWidget window;
    PlotSurfaceWidget upper(&window, kAnalyserUpper);
    PlotSurfaceWidget lower(&window, kAnalyserLower);
    const display::AnalyserPlotMarks upperMarks = display::DecorateAnalyserPlot(upper, true);
    const display::AnalyserPlotMarks lowerMarks = display::DecorateAnalyserPlot(lower, false);

    for (const display::AnalyserPlotMarks& marks : {upperMarks, lowerMarks}) {
        QCOMPARE(marks.zero->text(), std::string("0"));
        QCOMPARE(marks.zero->geometry(), QRect(20, 155, 11, 11));
        QCOMPARE(marks.timeAxis->text(), std::string("t -->"));
        QCOMPARE(marks.timeAxis->geometry(), QRect(390, 155, 31, 11));
    }
    // The labels are child widgets of the drawing area, so the geometry above is in plot
    // coordinates: y = 155 is 5 pixels under the base line at 150.
    QCOMPARE(upperMarks.zero->parentWidget(), upper.drawingArea());
    QCOMPARE(lowerMarks.timeAxis->parentWidget(), lower.drawingArea());

    // A label's corner shows its background.
    const auto corner = [](QWidget* label) { return label->grab().toImage().pixel(0, 0); };
    QCOMPARE(corner(upperMarks.zero), qRgb(255, 255, 255));
    QCOMPARE(corner(upperMarks.timeAxis), qRgb(255, 255, 255));
    QCOMPARE(corner(lowerMarks.timeAxis), qRgb(255, 255, 255));
    // Only the "0" of the lower plot has the button face colour; the other three labels are white.
    // The flag passed to DecorateAnalyserPlot makes the difference.
    QCOMPARE(corner(lowerMarks.zero), forms::buttonFaceColour().rgb());
}

void PlotSurfaceTests::scopeMarks()
{
    PlotSurfaceWidget surface(nullptr, kScope);
    const display::ScopePlotMarks marks = display::DecorateScopePlot(surface);
    // One row for each text box, with positions relative to the drawing area. The digits stand 50
    // pixels apart, from y = 20 for "5" to y = 270 for "0", so each box spans its level: 275 for 0
    // and 275 - 5 * 50 = 25 for 5.
    const struct {
        forms::TextBox* box;
        const char* text;
        QRect place;
    } texts[] = {
        {marks.text14, "V", {10, 0, 17, 19}},  {marks.text4, "5", {10, 20, 13, 19}},
        {marks.text7, "4", {10, 70, 9, 17}},   {marks.text6, "3", {10, 120, 9, 17}},
        {marks.text3, "2", {10, 170, 9, 17}},  {marks.text5, "1", {10, 220, 9, 17}},
        {marks.text8, "0", {10, 270, 9, 17}},  {marks.text18, "t --->", {392, 288, 33, 19}},
    };
    for (const auto& expected : texts) {
        QCOMPARE(expected.box->text(), std::string(expected.text));
        QCOMPARE(expected.box->geometry(), expected.place);
        QCOMPARE(expected.box->parentWidget(), surface.drawingArea());
        QVERIFY(!expected.box->hasFrame());
        QVERIFY(!expected.box->isReadOnly());
        // Bold is expected of the time axis text alone, so the comparison also fails if another
        // box turns bold.
        QCOMPARE(expected.box->font().bold(), expected.box == marks.text18);
    }
    QCOMPARE(marks.command10->text(), QStringLiteral("Skala"));
    QCOMPARE(marks.command10->geometry(), QRect(40, 288, 41, 17));
    QCOMPARE(marks.command10->parentWidget(), surface.drawingArea());
}

void PlotSurfaceTests::drawingSurvivesHideAndShow()
{
    QWidget window;
    window.resize(480, 330);
    PlotSurfaceWidget surface(&window, kScope);
    display::DecorateScopePlot(surface);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    surface.SetLineWidth(1);
    surface.DrawLine(100, 200, 300, 200, {255, 0, 0});
    window.hide();
    // Lets the events that hiding queued be handled before the window is shown again, so the two
    // calls do not run straight into each other.
    QCoreApplication::processEvents();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(surface.image().pixel(200, 200), kRed);
    // grab() renders the widget through its own painting, so this checks what reaches the screen
    // after the second show, whereas the line above reads only the backing image.
    const QImage shown = surface.drawingArea()->grab().toImage();
    QCOMPARE(shown.pixel(200, 200), kRed);
    // x = 200 is not a grid column, so black here comes from the base line: the decoration has
    // survived along with the drawn line.
    QCOMPARE(shown.pixel(200, 275), kBlack);
    QCOMPARE(shown.pixel(200, 201), background());
}

QTEST_MAIN(PlotSurfaceTests)
#include "plot_surface_tests.moc"
