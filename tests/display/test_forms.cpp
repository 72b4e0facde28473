// SPDX-License-Identifier: GPL-3.0-or-later
// The forms toolkit's controls and window, driven headless as a user would.

#include "display/forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <vector>

using forms::TwipsRect;

namespace {

// The offscreen platform complains about every message box; nothing else
// may be hidden.
QtMessageHandler previousHandler = nullptr;

void filterOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The whole text has to match, so a message that merely contains this sentence still goes on
    // to the previous handler.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    previousHandler(type, context, message);
}

// A window like the programs': it records its Load and Unload steps.
class RecordingForm : public forms::Form {
public:
    // The size is given in twips at 15 to the pixel, so 9720 by 7695 becomes a window of 648 by
    // 513 pixels.
    RecordingForm() : Form(QStringLiteral("Quillet"), 9720, 7695, Qt::white)
    {
        // Created in an order unlike the keyboard order, so Qt's own choice
        // of the first focus (the first created) would be the wrong one.
        openButton = new forms::PushButton(this, {510, 6150, 1215, 345}, QStringLiteral("Open COM"));
        list = new forms::ListBox(this, {7650, 150, 855, 6495});
        // The three numbers after the rectangle are minimum, maximum and starting value.
        bar = new forms::HScrollBar(this, {3900, 5550, 1365, 315}, 1, 31, 1);
        portBox = new forms::TextBox(this, {600, 6600, 255, 360}, QStringLiteral("1"));
        // Runs last because the list needs all four controls to exist. Its first entry, portBox,
        // is also the one expected to hold the focus once the form has started.
        setKeyboardOrder({portBox, bar, openButton, list});
    }

    int loads = 0;
    int unloads = 0;
    // Starts as true, so the later check for false passes only if Load really ran and found the
    // window still hidden.
    bool visibleAtLoad = true;
    forms::TextBox* portBox;
    forms::PushButton* openButton;
    forms::ListBox* list;
    forms::HScrollBar* bar;

protected:
    void Load() override
    {
        ++loads;
        visibleAtLoad = isVisible();
    }
    void Unload() override { ++unloads; }
};

// What a message box showed when it was closed.
struct SeenMessageBox {
    // Stays false when the timer callback finds no modal message box, which tells a missing box
    // apart from one with wrong contents.
    bool found = false;
    bool modal = false;
    QString title;
    QString text;
    int buttonCount = 0;
    // Starts with an icon other than the expected NoIcon, so a value that was not read from the
    // box cannot pass.
    QMessageBox::Icon icon = QMessageBox::Information;
    QString buttonText;
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test and cleanupTestCase once after the last.
    void initTestCase();
    void cleanupTestCase();

    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // per row. Renaming one of the pair without the other cuts the link.
    void twipsBecomeWholePixels_data();
    void twipsBecomeWholePixels();
    void rectanglesConvertEachSide();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void buttonCaptionsWrapAtBlanks_data();
    void buttonCaptionsWrapAtBlanks();

    void startLoadsOnceBeforeShowingCentred();
    void keyboardOrderIsTheListedOne();
    void closingUnloadsOnce();
    void outerHeightChangesOnlyTheHeight();

    void scrollBarRaisesChangeOnlyForNewValues();
    void optionButtonsAreExclusiveWithinTheirFrame();
    void toggleValueFlipsBeforeClick();
    void listBoxKeepsEntriesInArrivalOrder();
    void textsAndColoursRoundTrip();
    void shapeIsARoundedSquare();

    void messageBoxShowsOneOkAndReturns();
    void toolTipIsBuiltAfreshEachTime();
};

void TestForms::initTestCase()
{
    // Installed here, inside the test run, so Qt Test's own handler is the
    // one passed the remaining messages.
    previousHandler = qInstallMessageHandler(filterOffscreenNoise);
}

void TestForms::cleanupTestCase()
{
    // Puts back the handler that was active before initTestCase, so messages after the last test
    // no longer pass through the filter.
    qInstallMessageHandler(previousHandler);
}

void TestForms::twipsBecomeWholePixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("analyser width") << 9720 << 648;
    QTest::newRow("analyser height") << 7695 << 513;
    QTest::newRow("scope height") << 7185 << 479;
    // 5915 / 15 is 394.33, so the nearest whole pixel lies below.
    QTest::newRow("compact view rounds down") << 5915 << 394;
    // 7 / 15 is 0.47 and goes to 0, while 8 / 15 in the next row is 0.53 and goes to 1. Together
    // the two rows pin rounding to the nearest pixel, where plain integer division would give 0
    // for both.
    QTest::newRow("just under half") << 7 << 0;
    QTest::newRow("just over half") << 8 << 1;
}

void TestForms::twipsBecomeWholePixels()
{
    // The names and types here must agree with the columns added in the _data slot, as Qt Test
    // looks them up by name at run time.
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(forms::twipsToPixels(twips), pixels);
}

void TestForms::rectanglesConvertEachSide()
{
    // Position and size are both divided by 15: 1050 gives 70, 2850 gives 190, 6555 gives 437 and
    // 2565 gives 171. Four different results would show up a mixed-up side.
    QCOMPARE(forms::toPixels(TwipsRect{1050, 2850, 6555, 2565}), QRect(70, 190, 437, 171));
}

void TestForms::captionsFitTheirControls_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("widthTwips");
    // The widest label captions of both windows, in their labels' widths.
    QTest::newRow("delay factor") << QStringLiteral("Faktor für Verzögerung:") << 1665;
    // 975 twips leave 65 pixels for the word.
    QTest::newRow("status") << QStringLiteral("geschlossen") << 975;
    QTest::newRow("colour head") << QStringLiteral("Linienfarbe") << 975;
    QTest::newRow("divider") << QStringLiteral("Teilerfaktor") << 1065;
    QTest::newRow("colour bar name") << QStringLiteral("ADC2_1") << 645;
}

void TestForms::captionsFitTheirControls()
{
    QFETCH(QString, caption);
    QFETCH(int, widthTwips);
    // Measures with the font the controls use, not the application's default, since the result
    // depends on the font's widths. A change of that font can make these rows fail without any
    // caption having changed.
    const QFontMetrics metrics(forms::defaultControlFont());
    QVERIFY2(metrics.horizontalAdvance(caption) <= forms::twipsToPixels(widthTwips),
             qPrintable(QStringLiteral("%1 px").arg(metrics.horizontalAdvance(caption))));
}

void TestForms::buttonCaptionsWrapAtBlanks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<int>("lines");
    // 1215 by 345 twips is 81 by 23 pixels, enough for the caption on one line. The next row has
    // 51 by 33 pixels, too narrow for both words but high enough for two lines.
    QTest::newRow("fits") << QStringLiteral("Open COM") << 1215 << 345 << 1;
    QTest::newRow("list clear") << QStringLiteral("Liste löschen") << 765 << 495 << 2;
    // The long run of blanks must act as one place to break: the two words give two bands of ink,
    // and the blanks themselves leave no mark to count.
    QTest::newRow("run of blanks") << QStringLiteral("Oszillogramm         darstellen") << 1335 << 495 << 2;
}

void TestForms::buttonCaptionsWrapAtBlanks()
{
    QFETCH(QString, caption);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(int, lines);
    QWidget window;
    // The button is declared after its parent and so destroyed before it. In the opposite order
    // the parent would try to delete a child that lives on the stack.
    forms::PushButton button(&window, {0, 0, widthTwips, heightTwips}, caption);
    // Wrapping must not alter the stored caption, for instance by putting line breaks into it.
    QCOMPARE(button.text(), caption);

    // Count the bands of rows that carry dark caption ink, inside the bevel.
    static constexpr int kBevel = 3;
    // Lightness runs from 0 to 255; a pixel below this limit counts as part of a letter, a lighter
    // one as button face.
    static constexpr int kInkLightness = 100;
    // grab() renders the widget into a picture without the window having to be shown.
    const QImage picture = button.grab().toImage();
    int bands = 0;
    bool inBand = false;
    for (int y = kBevel; y < picture.height() - kBevel; ++y) {
        bool ink = false;
        // One dark pixel is enough to mark the row, so the scan leaves the row at the first hit.
        for (int x = kBevel; x < picture.width() - kBevel && !ink; ++x) {
            ink = QColor(picture.pixel(x, y)).lightness() < kInkLightness;
        }
        // A band is counted on the step from a row without ink to a row with ink. Rows reading
        // blank, ink, ink, blank, ink therefore give 2, however tall the letters are.
        bands += (ink && !inBand) ? 1 : 0;
        inBand = ink;
    }
    QCOMPARE(bands, lines);
}

void TestForms::startLoadsOnceBeforeShowingCentred()
{
    RecordingForm form;
    // Creating the form must not load it yet; that is left to start().
    QCOMPARE(form.loads, 0);
    form.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.loads, 1);
    QVERIFY(!form.visibleAtLoad);
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillet"));
    // 9720 / 15 is 648 and 7695 / 15 is 513. The size is that of the area inside the window frame.
    QCOMPARE(form.size(), QSize(648, 513));
    // The twips {600, 6600, 255, 360} divided by 15.
    QCOMPARE(form.portBox->geometry(), QRect(40, 440, 17, 24));
    // Asks the form for its own focus widget, which is known even when the window is not the
    // active one. The application-wide query in the next test needs an active window.
    QCOMPARE(form.focusWidget(), form.portBox);

    // The offscreen platform shifts windows by its fake frame, so allow that.
    const QRect available = form.screen()->availableGeometry();
    // The frame's extra width plus one pixel for the rounding of centres. It is doubled below
    // because manhattanLength() adds the horizontal and vertical offsets: a frame 4 pixels wide in
    // total allows 5 per direction and 10 together.
    const int frameAllowance = form.frameGeometry().width() - form.width() + 1;
    QVERIFY2((form.geometry().center() - available.center()).manhattanLength() <= 2 * frameAllowance,
             qPrintable(QStringLiteral("window centre %1,%2, screen centre %3,%4")
                            .arg(form.geometry().center().x())
                            .arg(form.geometry().center().y())
                            .arg(available.center().x())
                            .arg(available.center().y())));
}

void TestForms::keyboardOrderIsTheListedOne()
{
    RecordingForm form;
    form.start();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // test waits for activation and not just for exposure.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.portBox);
    // Starts with the second entry of the keyboard order, since portBox already has the focus, and
    // ends with portBox to show that Tab wraps around.
    const QList<QWidget*> afterEachTab{form.bar, form.openButton, form.list, form.portBox};
    for (QWidget* expected : afterEachTab) {
        // The key goes to whichever widget holds the focus at that moment, as a real key press
        // would, so the walk depends on the order alone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void TestForms::closingUnloadsOnce()
{
    RecordingForm form;
    form.start();
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.unloads, 1);

    // The event is sent straight to the form, which is already hidden, so its close handling is
    // reached a second time. It must accept again but not call Unload again.
    QCloseEvent again;
    QApplication::sendEvent(&form, &again);
    QVERIFY(again.isAccepted());
    QCOMPARE(form.unloads, 1);
}

void TestForms::outerHeightChangesOnlyTheHeight()
{
    RecordingForm form;
    form.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect before = form.geometry();

    // The height includes the window frame, so it is checked on frameGeometry(): 5915 twips are
    // 394 pixels. Width and position are read from geometry(), the area inside the frame.
    form.setOuterHeightTwips(5915);
    QCOMPARE(form.frameGeometry().height(), 394);
    QCOMPARE(form.geometry().width(), before.width());
    QCOMPARE(form.geometry().topLeft(), before.topLeft());

    // Growing back is checked as well, so a size limit set while shrinking would be noticed if it
    // stayed behind.
    form.setOuterHeightTwips(7695);
    QCOMPARE(form.frameGeometry().height(), 513);
    QCOMPARE(form.geometry().width(), before.width());
}

void TestForms::scrollBarRaisesChangeOnlyForNewValues()
{
    QWidget parent;
    // Starts one below the maximum, so the first step up lands on 31 and the second has nowhere to
    // go.
    forms::HScrollBar bar(&parent, {3900, 5550, 1365, 315}, 1, 31, 30);
    std::vector<std::int16_t> changes;
    bar.onChange([&changes](std::int16_t value) { changes.push_back(value); });
    // Lets queued events run first, so a late report of the starting value would be caught by the
    // checks below.
    QCoreApplication::processEvents();
    QCOMPARE(bar.value(), std::int16_t{30});
    QVERIFY(changes.empty());

    // Arrows and track both move by one.
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar.value(), std::int16_t{31});
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); // already at the maximum
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(bar.value(), std::int16_t{30});
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    // Four actions leave three entries: 30 to 31 is reported, the step at the maximum is not, then
    // come 30 and the jump to 1.
    QCOMPARE(changes, (std::vector<std::int16_t>{31, 30, 1}));
    QCOMPARE(bar.value(), std::int16_t{1});
}

void TestForms::optionButtonsAreExclusiveWithinTheirFrame()
{
    QWidget window;
    window.resize(400, 200);
    forms::Frame widths(&window, {2100, 0, 1935, 615}, QStringLiteral("Linienbreiten"));
    forms::Frame other(&window, {2100, 900, 1935, 615}, QStringLiteral("andere"));
    forms::OptionButton one(&widths, {240, 240, 255, 255}, QStringLiteral("1"), true);
    forms::OptionButton two(&widths, {840, 240, 255, 255}, QStringLiteral("2"));
    forms::OptionButton three(&widths, {1440, 240, 255, 255}, QStringLiteral("3"));
    // Selected in a second frame, so a click in the first frame would clear it if exclusivity
    // reached across the whole window.
    forms::OptionButton elsewhere(&other, {240, 240, 255, 255}, QStringLiteral("x"), true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList clicks;
    for (forms::OptionButton* option : {&one, &two, &three, &elsewhere}) {
        // The pointer is captured by value because the loop variable changes with each pass; the
        // list is captured by reference so that the four handlers share it.
        option->onClick([&clicks, option] { clicks << option->text(); });
    }
    // Positions count from the frame's corner, not the window's: 240 / 15 is 16 and 255 / 15 is
    // 17.
    QCOMPARE(one.geometry(), QRect(16, 16, 17, 17));
    QVERIFY(one.isChecked());

    QTest::mouseClick(&three, Qt::LeftButton);
    QVERIFY(three.isChecked());
    QVERIFY(!one.isChecked());
    QVERIFY(!two.isChecked());
    QVERIFY(elsewhere.isChecked());

    QTest::mouseClick(&three, Qt::LeftButton); // a selected option stays selected
    QVERIFY(three.isChecked());
    QTest::mouseClick(&two, Qt::LeftButton);
    QVERIFY(two.isChecked());
    QVERIFY(!three.isChecked());
    // Clicking the selected button again still reports a click, hence "3" twice. Losing the
    // selection, as one and three do, reports nothing.
    QCOMPARE(clicks, (QStringList{"3", "3", "2"}));
}

void TestForms::toggleValueFlipsBeforeClick()
{
    QWidget window;
    forms::ToggleButton toggle(&window, {150, 4920, 1965, 495}, QStringLiteral("Oszillogramme"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(toggle.value(), std::int16_t{0});

    std::vector<std::int16_t> seen;
    // The handler reads the value during the click, so the list shows what a handler sees. From 0
    // the values are 1, 0, 1; a flip after the handler would give 0, 1, 0.
    toggle.onClick([&] { seen.push_back(toggle.value()); });
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QCOMPARE(seen, (std::vector<std::int16_t>{1, 0, 1}));
}

void TestForms::listBoxKeepsEntriesInArrivalOrder()
{
    QWidget window;
    forms::ListBox list(&window, {7650, 150, 855, 6495});
    // Goes through the interface, the same one the sample list reads its entries from, instead of
    // the widget's own functions.
    forms::ListBoxControl& control = list;
    QCOMPARE(control.entryCount(), 0);

    // The order is neither numeric nor alphabetic, so a sorting list box would fail. The leading
    // blanks must survive, and the last entry checks a letter outside ASCII.
    for (const char* entry : {" 37", " 255", " 0", " 1", "geöffnet"}) {
        control.appendEntry(entry);
    }
    QCOMPARE(control.entryCount(), 5);
    QCOMPARE(control.entryAt(0), std::string(" 37"));
    QCOMPARE(control.entryAt(1), std::string(" 255"));
    QCOMPARE(control.entryAt(3), std::string(" 1"));
    QCOMPARE(control.entryAt(4), std::string("geöffnet"));
    QVERIFY(!(list.editTriggers() & QAbstractItemView::DoubleClicked));

    control.removeAllEntries();
    QCOMPARE(control.entryCount(), 0);
    // After clearing, numbering begins again at index 0.
    control.appendEntry(" 9");
    QCOMPARE(control.entryAt(0), std::string(" 9"));
}

void TestForms::textsAndColoursRoundTrip()
{
    QWidget window;
    forms::Label status(&window, {990, 6750, 975, 255}, QStringLiteral("geschlossen"), QColor(Qt::white));
    forms::Label plain(&window, {150, 6750, 375, 255}, QStringLiteral("COM"));
    forms::TextBox box(&window, {5550, 5550, 465, 315}, QStringLiteral("1"));
    forms::NoteBox note(&window, {0, 1500, 900, 735});

    forms::TextControl& statusText = status;
    QCOMPARE(statusText.text(), std::string("geschlossen"));
    statusText.setText("geöffnet");
    // The qualified call reads the QString that Qt displays, past the text() of TextControl, which
    // returns a std::string. It shows that the umlaut was converted correctly.
    QCOMPARE(status.QLabel::text(), QStringLiteral("geöffnet"));
    QCOMPARE(status.palette().color(status.backgroundRole()), QColor(Qt::white));
    // A label created without a colour takes the button face colour.
    QCOMPARE(plain.palette().color(plain.backgroundRole()), forms::buttonFaceColour());
    // A child widget paints its own background only with this flag set; without it the palette
    // colour would have no effect.
    QVERIFY(status.autoFillBackground());

    forms::TextControl& boxText = box;
    boxText.setText(" 7");
    QCOMPARE(boxText.text(), std::string(" 7"));
    box.setTextColour({255, 0, 0});
    QCOMPARE(box.textColour(), QColor(255, 0, 0));
    // Three different channel values, so a swap of red and blue would be noticed here and in the
    // way back through toRgb.
    note.setTextColour({0, 128, 255});
    QCOMPARE(note.textColour(), QColor(0, 128, 255));
    QCOMPARE(forms::toRgb(note.textColour()), (forms::Rgb{0, 128, 255}));
}

void TestForms::shapeIsARoundedSquare()
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    // White is unlike the blue fill, so a corner pixel tells clearly whether the shape covers it.
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.resize(100, 100);
    forms::Shape swatch(&window, {150, 150, 255, 255});
    swatch.setFillColour({0, 0, 255});
    QCOMPARE(swatch.fillColour(), QColor(0, 0, 255));

    // The whole window is grabbed, not just the shape, so the background shows behind the corners
    // and the shape's geometry can be used directly as picture coordinates.
    const QImage picture = window.grab().toImage();
    const QRect box = swatch.geometry();
    QCOMPARE(QColor(picture.pixel(box.center())), QColor(0, 0, 255));
    // The shape covers 17 by 17 pixels from (10, 10), so this is the pixel at (18, 10). Blue there
    // means the fill reaches the outermost row.
    QCOMPARE(QColor(picture.pixel(box.left() + box.width() / 2, box.top())), QColor(0, 0, 255));
    // Rounded corners leave the background showing, with no border drawn.
    QCOMPARE(QColor(picture.pixel(box.topLeft())), QColor(Qt::white));
    // The bottom right of a QRect is its last pixel, here (26, 26), and so still belongs to the
    // shape's box.
    QCOMPARE(QColor(picture.pixel(box.bottomRight())), QColor(Qt::white));
}

void TestForms::messageBoxShowsOneOkAndReturns()
{
    QWidget window;
    window.show();
    SeenMessageBox seen;
    // Queued before the box opens, because showMessage returns only after the box is closed. The
    // timer fires inside the box's own event loop, where the callback can look at it and press its
    // button.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Covers both no modal widget and one of another type. The callback then leaves found as
        // false.
        if (box == nullptr) {
            return;
        }
        seen.found = true;
        seen.modal = box->isModal();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttonCount = static_cast<int>(box->buttons().size());
        if (!box->buttons().isEmpty()) {
            // The caption is read before the click, since the click closes the box.
            seen.buttonText = box->buttons().first()->text();
            box->buttons().first()->click();
        }
    });

    forms::MessageBox messages(&window);
    forms::MessageBoxService& service = messages;
    service.showMessage("Vanterm", "Schnittstelle nicht verfügbar");

    QVERIFY(seen.found);
    QVERIFY(seen.modal);
    QCOMPARE(seen.title, QStringLiteral("Vanterm"));
    QCOMPARE(seen.text, QStringLiteral("Schnittstelle nicht verfügbar"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttonCount, 1);
    QCOMPARE(seen.buttonText, QStringLiteral("OK"));
    // Once the call has returned, no modal window may remain to block the rest of the program.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestForms::toolTipIsBuiltAfreshEachTime()
{
    QWidget window;
    forms::TextBox box(&window, {600, 6600, 255, 360}, QStringLiteral("1"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int asked = 0;
    // Counts its calls in the text, so each answer differs from the last. Setting the provider
    // must not call it, as the next check shows.
    box.setToolTipProvider([&asked] { return "Anschluss " + std::to_string(++asked); });
    QCOMPARE(asked, 0);

    for (int shown = 1; shown <= 2; ++shown) {
        const QPoint inside = box.rect().center();
        // The event is built by hand and delivered at once, which avoids waiting for the hover
        // delay.
        QHelpEvent help(QEvent::ToolTip, inside, box.mapToGlobal(inside));
        QApplication::sendEvent(&box, &help);
        QCOMPARE(asked, shown);
        // The second pass must read "Anschluss 2"; a tool tip kept from the first pass would still
        // read "Anschluss 1".
        QCOMPARE(box.toolTip(), QStringLiteral("Anschluss %1").arg(shown));
    }
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Called once the application object exists and before the tests create their first widget.
    forms::prepareApplication();
    TestForms tests;
    // The result is the number of failed tests, so the process ends with 0 when they all pass.
    return QTest::qExec(&tests, argc, argv);
}

#include "test_forms.moc"
