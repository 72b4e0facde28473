// SPDX-License-Identifier: GPL-3.0-or-later
// The plot surface on a screen of device pixel ratio 2: the backing image
// has twice the pixels each way while the surface's coordinates stay.
#include <QApplication>
#include <QTest>

#include "display/plot_decor.h"
#include "display/plot_surface.h"

using display::PlotSurfaceWidget;

namespace {

const forms::TwipsRect kAnalyserUpper{1050, 150, 6555, 2565};
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

// Device rows of one device column that hold the colour.
QList<int> rowsOf(const QImage& image, int x, QRgb colour)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == colour)
            rows << y;
    return rows;
}

} // namespace

class PlotSurfaceHiDpiTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineWidths_data();
    void lineWidths();
    void gridAtFullResolution();
    void slopedLineAtFullResolution();
    void shownAtFullResolution();
};

void PlotSurfaceHiDpiTests::initTestCase()
{
    forms::prepareApplication();
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void PlotSurfaceHiDpiTests::lineWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("deviceRows");
    // The same surface pixels as at ratio 1 (width 1: row 100; 2: 99-100; 3: 99-101).
    QTest::newRow("1 px") << 1 << QList<int>{200, 201};
    QTest::newRow("2 px") << 2 << QList<int>{198, 199, 200, 201};
    QTest::newRow("3 px") << 3 << QList<int>{198, 199, 200, 201, 202, 203};
}

void PlotSurfaceHiDpiTests::lineWidths()
{
    QFETCH(int, width);
    QFETCH(QList<int>, deviceRows);
    PlotSurfaceWidget surface(nullptr, kAnalyserUpper);
    surface.SetLineWidth(static_cast<std::int16_t>(width));
    surface.DrawLine(30, 100, 60, 100, {255, 0, 0});
    const QImage image = surface.image();
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QCOMPARE(image.size(), QSize(866, 334));
    QCOMPARE(rowsOf(image, 90, kRed), deviceRows);
    QCOMPARE(image.pixel(60, 200), kRed);  // x = 30, where the line starts
    QCOMPARE(image.pixel(121, 200), kRed); // the last device column of x = 60
}

void PlotSurfaceHiDpiTests::gridAtFullResolution()
{
    PlotSurfaceWidget surface(nullptr, kAnalyserUpper);
    display::DecorateAnalyserPlot(surface, true);
    const QImage image = surface.image();
    QCOMPARE(rowsOf(image, 2 * 200, kBlack), (QList<int>{300, 301})); // base line at y = 150
    QCOMPARE(image.pixel(48, 120), kBlack); // the solid left line at x = 24, at y = 60
    QCOMPARE(image.pixel(49, 121), kBlack);
    QCOMPARE(image.pixel(50, 120), forms::windowColour().rgb());
    QCOMPARE(image.pixel(47, 120), forms::windowColour().rgb());
}

// A sloped line steps in device pixels, not in 2 x 2 blocks of surface pixels.
void PlotSurfaceHiDpiTests::slopedLineAtFullResolution()
{
    PlotSurfaceWidget surface(nullptr, kAnalyserUpper);
    surface.SetLineWidth(1);
    surface.DrawLine(30, 100, 90, 110, {255, 0, 0});
    const QImage image = surface.image();
    bool halfCovered = false;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const int red = (image.pixel(x, y) == kRed) + (image.pixel(x + 1, y) == kRed) +
                            (image.pixel(x, y + 1) == kRed) + (image.pixel(x + 1, y + 1) == kRed);
            halfCovered |= red > 0 && red < 4;
        }
    QVERIFY(halfCovered);
}

void PlotSurfaceHiDpiTests::shownAtFullResolution()
{
    QWidget window;
    window.resize(520, 200);
    PlotSurfaceWidget surface(&window, kAnalyserUpper);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    surface.SetLineWidth(1);
    surface.DrawLine(30, 100, 60, 100, {255, 0, 0});
    const QImage shown = surface.drawingArea()->grab().toImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(rowsOf(shown, 90, kRed), (QList<int>{200, 201}));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    PlotSurfaceHiDpiTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "plot_surface_hidpi_tests.moc"
