// SPDX-License-Identifier: GPL-3.0-or-later
// vanterm's window driven headless through its real controls: captures over a
// pty through the real serial component, the divider bar, the plot buttons,
// the compact view and the list clears.
#include <QApplication>
#include <QTest>

#include <chrono>
#include <map>

#include "acquisition/posix_serial_port.h"
#include "display/palette16.h"
#include "display/plot_surface.h"
#include "scope/scope_window.h"
#include "tests/support/fake_controls.h"
#include "tests/support/recording_serial_port.h"
#include "tests/support/scripted_adapter.h"
#include "tests/support/window_test_support.h"

using namespace std::chrono_literals;
using testsupport::AdapterExchange;
using testsupport::Click;
using testsupport::DragBarTo;
using testsupport::Entries;
using testsupport::ScriptedAdapter;
using testsupport::TypeInto;
using Bytes = std::vector<std::uint8_t>;
using Window = testsupport::ShownWindow<scope::ScopeWindow>;

namespace {

// Upper bound for waitPlayed, not a fixed delay. It is generous so that a loaded machine does not
// fail a test whose exchange would still have completed.
constexpr auto kScriptTimeout = 5s;

// Palette colours of the traces in the plot tests: red and bright green.
constexpr int kRed = 12;
constexpr int kGreen = 10;

// Finds a control by both class and object name. A right name with the wrong class also gives
// null, and qFatal then ends the run, so callers use the result without a null check.
template <class Control>
Control* control(scope::ScopeWindow& window, const char* name)
{
    auto* const control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr)
        qFatal("no control %s", name);
    return control;
}

// The option buttons and Check1 are fetched through this helper too, so they must derive from
// QPushButton. Changing their class would stop the whole test program here.
QPushButton* button(scope::ScopeWindow& window, const char* name) { return control<QPushButton>(window, name); }
QListWidget* list(scope::ScopeWindow& window, const char* name) { return control<QListWidget>(window, name); }
QLineEdit* textBox(scope::ScopeWindow& window, const char* name) { return control<QLineEdit>(window, name); }
QScrollBar* bar(scope::ScopeWindow& window, const char* name) { return control<QScrollBar>(window, name); }
display::PlotSurfaceWidget* plot(scope::ScopeWindow& window)
{
    return control<display::PlotSurfaceWidget>(window, "Picture1");
}

// Builds the text a list is expected to show for each byte: a leading blank and the decimal
// number, so 3 becomes " 3". The blank is part of the compared entry.
QStringList asEntries(const Bytes& values)
{
    QStringList entries;
    for (const std::uint8_t value : values)
        entries << QStringLiteral(" %1").arg(value);
    return entries;
}

// Distinct values, different for each seed.
Bytes replyBytes(int count, int seed)
{
    Bytes bytes;
    // 7 and 256 share no factor, so values repeat only after 256 steps. With seed 3 the list runs
    // 3, 10, 17 and so on up to 255 at index 36, then wraps to 6 at index 37.
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>((seed + 7 * i) % 256));
    return bytes;
}

// Widens bytes to the type the recording port queues. Values stay between 0 and 255, so none can
// look like READBYTE's -1.
std::vector<std::int16_t> asValues(const Bytes& bytes)
{
    return std::vector<std::int16_t>(bytes.begin(), bytes.end());
}

// Every other byte from the first one (0) or the second one (1).
Bytes everyOther(const Bytes& bytes, std::size_t first)
{
    // Splits a reply of interleaved pairs: with 62 bytes, first 0 and first 1 give 31 values each.
    // An odd count would give the first half one value more.
    Bytes picked;
    for (std::size_t i = first; i < bytes.size(); i += 2)
        picked.push_back(bytes[i]);
    return picked;
}

// The port box set to the adapter's pty and "Open COM" pressed.
void OpenPortTo(scope::ScopeWindow& window, const ScriptedAdapter& adapter)
{
    TypeInto(textBox(window, "Text1"), QString::fromStdString(adapter.portPath()));
    Click(button(window, "Command4"));
}

// The bytes every SENDBYTE call of the recording port sent, in order.
std::vector<int> SentBytes(const testsupport::RecordingSerialPort& port)
{
    // rfind with position 0 can match only at the start of the call, which makes it a prefix test.
    // The prefix with its blank is nine characters long, so substr(9) of "SENDBYTE 100" leaves
    // "100".
    std::vector<int> sent;
    for (const std::string& call : port.calls())
        if (call.rfind("SENDBYTE ", 0) == 0)
            sent.push_back(std::stoi(call.substr(9)));
    return sent;
}

// Everything of the window a user can see or a handler can change, but its height.
struct WindowLook {
    // The maps are keyed by object name, so two controls sharing a name would overwrite each other
    // and only the later one would be compared.
    std::map<QString, QRect> geometry;
    std::map<QString, QString> texts;
    std::map<QString, QStringList> entries;
    std::map<QString, bool> checked;
    std::map<QString, int> values;
    // QImage compares by content, so a repaint that gives the same picture still counts as
    // unchanged.
    QImage plot;
    QPoint position;
    int width = 0;

    // The defaulted comparison covers each member, so a field added to this struct is compared
    // without further work, but LookAt must also fill it.
    bool operator==(const WindowLook&) const = default;
};

WindowLook LookAt(scope::ScopeWindow& window)
{
    WindowLook look;
    // The search goes through nested children as well, so controls inside a frame or on the plot
    // are included. Their geometry is relative to their own parent.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // Only the layout's controls, not the parts Qt builds them from.
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = child->objectName();
        look.geometry[name] = child->geometry();
        // The casts below are independent tests, not a chain: a child goes into each map its class
        // fits, and a button fills both texts and checked.
        if (auto* box = qobject_cast<QLineEdit*>(child))
            look.texts[name] = box->text();
        if (auto* label = qobject_cast<QLabel*>(child))
            look.texts[name] = label->text();
        if (auto* pushButton = qobject_cast<QAbstractButton*>(child)) {
            look.texts[name] = pushButton->text();
            look.checked[name] = pushButton->isChecked();
        }
        if (auto* listBox = qobject_cast<QListWidget*>(child))
            look.entries[name] = Entries(listBox);
        if (auto* slider = qobject_cast<QAbstractSlider*>(child))
            look.values[name] = slider->value();
    }
    // Check1 is the switch for the compact view, so its state has to differ between two looks that
    // are otherwise equal. Its caption and geometry stay in the comparison.
    look.checked.erase(QStringLiteral("Check1"));
    look.plot = plot(window)->image();
    look.position = window.pos();
    // The frame's height is left out on purpose, since it is what the compact view changes. The
    // test checks it separately.
    look.width = window.frameGeometry().width();
    return look;
}

} // namespace

// Qt Test runs the private slots in order, calling initTestCase once first, and a slot ending in
// _data supplies the rows for its namesake. Each test builds its own port, message recorder and
// window, so none depends on another. The window is declared last, and so destroyed first, because
// closing it still calls the port.
class ScopeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::PrepareWindowTests(); }

    void startsAsLaidOut();
    void keyboardOrderStartsAtPortBox();

    void adc2RightAfterStartSendsFactor0();
    void adc2AfterDividerMovedSendsItsIndex();
    void pairedCaptureSplitsEachPair();
    void capturesReadTheirFullReplies();

    void plotButtonsDrawTheCapturedPoints();

    void dividerBarSetsFactorAndText_data();
    void dividerBarSetsFactorAndText();
    void textTypedIntoDividerBoxIsIgnored();
    void compactViewChangesOnlyTheHeight();
    void listClearTouchesOnlyItsList_data();
    void listClearTouchesOnlyItsList();
};

void ScopeWindowTest::startsAsLaidOut()
{
    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    {
        // The window lives only inside this block, so its closing is already recorded in port when
        // the checks after the block run.
        Window window(port, messages);
        QVERIFY(window.exposed());
        QCOMPARE(window->windowTitle(), QStringLiteral("Vanterm"));
        QCOMPARE(window->size(), QSize(614, 479));
        QCOMPARE(window->palette().color(QPalette::Window), forms::light3dColour());
        QCOMPARE(QApplication::focusWidget(), textBox(*window, "Text1"));
        QCOMPARE(textBox(*window, "Text1")->font().pixelSize(), forms::portNumberFont().pixelSize());
        QVERIFY(textBox(*window, "Text18")->font().bold());

        // The captions whose blanks are easy to lose.
        QCOMPARE(button(*window, "Command1")->text(), QStringLiteral("Oszillogramm         darstellen"));
        QCOMPARE(button(*window, "Command9")->text(), QStringLiteral("Oszillogramme          darstellen"));
        QCOMPARE(button(*window, "Command3")->text(), QStringLiteral("ADC 2 und 3 "));
        QCOMPARE(button(*window, "Command11")->text(), QStringLiteral("Liste löschen"));
        QCOMPARE(button(*window, "Command5")->text(), QStringLiteral("Oszillogramme löschen"));
        QCOMPARE(control<QGroupBox>(*window, "Frame1")->title(), QStringLiteral("Oszillogramm-Linienbreite"));

        // Places in pixels: the window's own, inside the frame and inside the plot.
        QCOMPARE(plot(*window)->geometry(), QRect(10, 0, 457, 313));
        QCOMPARE(bar(*window, "HScroll3")->geometry(), QRect(240, 330, 81, 21));
        QCOMPARE(button(*window, "Option3")->geometry(), QRect(96, 16, 17, 17));
        QCOMPARE(button(*window, "Command5")->geometry(), QRect(260, 448, 201, 25));
        QCOMPARE(button(*window, "Command10")->geometry(), QRect(40, 288, 41, 17));

        // Load: status closed, RTS on, line width 1 with option "1" selected.
        QCOMPARE(control<QLabel>(*window, "Label1")->text(), QStringLiteral("geschlossen"));
        // The box shows two to the power of the bar's value, here 2 for 1. This is display only at
        // first: a capture started now sends factor 0, as adc2RightAfterStartSendsFactor0 checks.
        QCOMPARE(textBox(*window, "Text9")->text(), QStringLiteral("2"));
        QCOMPARE(bar(*window, "HScroll3")->value(), 1);
        QVERIFY(button(*window, "Option1")->isChecked());
        QCOMPARE(plot(*window)->lineWidth(), 1);
        // Compares the complete call list, so starting the window must not open a port or send
        // anything.
        QCOMPARE(port.calls(), std::vector<std::string>{"RTS 1"});
        QVERIFY(Entries(list(*window, "List1")).isEmpty());
        QVERIFY(Entries(list(*window, "List2")).isEmpty());
    }
    // Unload closes the port once, although none was opened.
    QCOMPARE(port.calls(), (std::vector<std::string>{"RTS 1", "CLOSECOM"}));
    QVERIFY(messages.shown().empty());
}

// Walks the focus through the window with the Tab key and records where it stops. The list ends
// with Text1 again, which proves that the order wraps round. Option3 is absent because Tab must
// not stop there.
void ScopeWindowTest::keyboardOrderStartsAtPortBox()
{
    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    QVERIFY(window.exposed());
    // QApplication reports a focus widget only for an active window, and key presses follow that
    // focus.
    QApplication::setActiveWindow(&*window);

    const QStringList expected{"Text1", "Command4", "Picture1", "List1", "Command5", "Command6", "HScroll1",
                               "HScroll2", "Command3", "Command9", "List2", "Option1", "Text18", "Command7",
                               "Command1", "Command8", "Command10", "Check1", "Command11", "HScroll3", "Text9",
                               "Text14", "Text8", "Text7", "Text6", "Text5", "Text3", "Text4", "Text1"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The name is noted before Tab is pressed, so the first entry is the focus the window
        // starts with.
        QWidget* const focused = QApplication::focusWidget();
        visited << (focused != nullptr ? focused->objectName() : QStringLiteral("(none)"));
        // If nothing has the focus, the key goes to the window itself, so the walk carries on and
        // the compare shows "(none)" at the place where it was lost.
        QTest::keyClick(focused != nullptr ? focused : &*window, Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
}

void ScopeWindowTest::adc2RightAfterStartSendsFactor0()
{
    const Bytes reply = replyBytes(61, 3);
    // The 3 matches the three bytes the window sends for one capture, and the reply holds the 61
    // values of a single-channel capture.
    ScriptedAdapter adapter({AdapterExchange{3, reply}});
    acquisition::PosixSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    OpenPortTo(*window, adapter);
    QVERIFY(messages.shown().empty());

    Click(button(*window, "Command7"));

    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    // A request is 5, then the divider factor, then a command: 100 for this button, 101 for the
    // paired capture of Command3. The factor is 0 although the bar stands at 1, because the bar
    // has not been moved yet.
    QCOMPARE(adapter.receivedValues(), (Bytes{5, 0, 100}));
    QCOMPARE(Entries(list(*window, "List1")), asEntries(reply));
    QVERIFY(Entries(list(*window, "List2")).isEmpty());
}

void ScopeWindowTest::adc2AfterDividerMovedSendsItsIndex()
{
    ScriptedAdapter adapter({AdapterExchange{3, replyBytes(61, 5)}});
    acquisition::PosixSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    OpenPortTo(*window, adapter);

    // At position 3 the box shows 8, which is two to the power of 3, but the byte sent below is
    // the position 3 and not the 8.
    DragBarTo(bar(*window, "HScroll3"), 3);
    QCOMPARE(textBox(*window, "Text9")->text(), QStringLiteral("8"));
    Click(button(*window, "Command7"));

    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    QCOMPARE(adapter.receivedValues(), (Bytes{5, 3, 100}));
    QCOMPARE(list(*window, "List1")->count(), 61);
}

void ScopeWindowTest::pairedCaptureSplitsEachPair()
{
    // 62 bytes make 31 pairs. The reply begins 11, 18, 25, 32, so List2 must begin with 11 and 25
    // and List1 with 18 and 32.
    const Bytes reply = replyBytes(62, 11);
    ScriptedAdapter adapter({AdapterExchange{3, reply}});
    acquisition::PosixSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    OpenPortTo(*window, adapter);

    Click(button(*window, "Command3"));

    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    QCOMPARE(adapter.receivedValues(), (Bytes{5, 0, 101}));
    // The adapter sends ADC3 first in each pair; List2 is ADC3's list.
    QCOMPARE(Entries(list(*window, "List2")), asEntries(everyOther(reply, 0)));
    QCOMPARE(Entries(list(*window, "List1")), asEntries(everyOther(reply, 1)));
}

void ScopeWindowTest::capturesReadTheirFullReplies()
{
    // The three seeds give replies that start at 1, 100 and 200, so a byte taken from the wrong
    // reply changes the list.
    const Bytes single = replyBytes(61, 1);
    const Bytes firstPaired = replyBytes(62, 100);
    const Bytes secondPaired = replyBytes(62, 200);
    ScriptedAdapter adapter(
        {AdapterExchange{3, single}, AdapterExchange{3, firstPaired}, AdapterExchange{3, secondPaired}});
    acquisition::PosixSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    OpenPortTo(*window, adapter);

    // A capture that read short would list READBYTE's -1 in place of a byte;
    // one that read on would take the next reply's bytes.
    Click(button(*window, "Command7"));
    // Compared straight after the click without waiting, so the capture must be complete by the
    // time Click returns.
    QCOMPARE(Entries(list(*window, "List1")), asEntries(single));
    Click(button(*window, "Command3"));
    QCOMPARE(Entries(list(*window, "List2")), asEntries(everyOther(firstPaired, 0)));
    // List1 held 61 entries from the single capture and must now hold exactly 31, so a new capture
    // has to replace the old entries, not add to them.
    QCOMPARE(Entries(list(*window, "List1")), asEntries(everyOther(firstPaired, 1)));
    Click(button(*window, "Command3"));
    QCOMPARE(Entries(list(*window, "List2")), asEntries(everyOther(secondPaired, 0)));
    QCOMPARE(Entries(list(*window, "List1")), asEntries(everyOther(secondPaired, 1)));

    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    // Three requests of three bytes each, with nothing sent between them. The factor stays 0
    // throughout because the bar is never moved.
    QCOMPARE(adapter.receivedValues(), (Bytes{5, 0, 100, 5, 0, 101, 5, 0, 101}));
}

void ScopeWindowTest::plotButtonsDrawTheCapturedPoints()
{
    // ADC2 high, ADC3 low: the two traces never cross, so each point keeps
    // the colour of its own trace.
    std::vector<std::int16_t> adc2;
    std::vector<std::int16_t> adc3;
    std::vector<std::int16_t> paired;
    for (int i = 0; i < 31; ++i) {
        // ADC3 stays within 20 to 79 and ADC2 within 150 to 239. With y = 275 - value that puts
        // ADC3 at y 196 to 255 and ADC2 at y 36 to 125, well apart.
        adc3.push_back(static_cast<std::int16_t>(20 + (i * 13) % 60));
        adc2.push_back(static_cast<std::int16_t>(150 + (i * 17) % 90));
        // Each pair is queued with ADC3 first, the order in which the window expects it. Swapping
        // the two lines would swap the lists and the colours.
        paired.push_back(adc3.back());
        paired.push_back(adc2.back());
    }
    std::vector<std::int16_t> single;
    for (int i = 0; i < 61; ++i)
        single.push_back(static_cast<std::int16_t>(40 + (i * 29) % 200));

    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    // HScroll1 picks the colour of the first trace and HScroll2 that of the second. Both are set
    // before drawing, so the checks can look for two known colours.
    DragBarTo(bar(*window, "HScroll1"), kRed);
    DragBarTo(bar(*window, "HScroll2"), kGreen);
    const QColor colour1 = forms::toQColor(display::Palette16(kRed));
    const QColor colour2 = forms::toQColor(display::Palette16(kGreen));
    // The empty plot must not contain the trace colour already, or the later pixel checks could
    // pass without a trace.
    QCOMPARE(testsupport::CountPixels(plot(*window)->image(), colour1), 0);

    // Single: entry k is the point at x = 24 + 6 (k + 1), y = 275 - value.
    port.queueReplies(single);
    Click(button(*window, "Command7"));
    Click(button(*window, "Command1"));
    QImage image = plot(*window)->image();
    // The first value is 40, so its point is at x = 30, y = 235; the second is 69, at x = 36, y =
    // 206. The last of the 61 points lies at x = 390, inside the 457 pixel wide plot.
    for (int k = 0; k < 61; ++k)
        QCOMPARE(image.pixelColor(24 + 6 * (k + 1), 275 - single[k]), colour1);
    // Drawing a single capture must leave the second trace's colour unused.
    QCOMPARE(testsupport::CountPixels(image, colour2), 0);

    // Paired: the same at pitch 12, ADC2 (List1) in Colour1, ADC3 in Colour2.
    Click(button(*window, "Command5"));
    QCOMPARE(testsupport::CountPixels(plot(*window)->image(), colour1), 0);
    port.queueReplies(paired);
    Click(button(*window, "Command3"));
    Click(button(*window, "Command9"));
    image = plot(*window)->image();
    // For k = 0 the values 150 and 20 share x = 36 and lie at y = 125 and y = 255. With double the
    // pitch, 31 points end at x = 396, about as far right as the 61 single ones.
    for (int k = 0; k < 31; ++k) {
        QCOMPARE(image.pixelColor(24 + 12 * (k + 1), 275 - adc2[k]), colour1);
        QCOMPARE(image.pixelColor(24 + 12 * (k + 1), 275 - adc3[k]), colour2);
    }
}

// Each row gives the bar positions to visit in order, the text shown afterwards and the factor
// byte sent. Once the bar has moved, the factor is its last position and the text is two to that
// power, so 7 gives 128.
void ScopeWindowTest::dividerBarSetsFactorAndText_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("factorSent");

    QTest::newRow("untouched: shows 2, sends 0") << QList<int>{} << "2" << 0;
    QTest::newRow("to 2") << QList<int>{2} << "4" << 2;
    // The bar ends where it started and the text is 2 again, but now 1 is sent where the untouched
    // row sends 0. The factor follows changes of the bar, not its starting position.
    QTest::newRow("to 2 and back to 1") << QList<int>{2, 1} << "2" << 1;
    QTest::newRow("to 7") << QList<int>{7} << "128" << 7;
    QTest::newRow("to 7 and down to 5") << QList<int>{7, 5} << "32" << 5;
}

void ScopeWindowTest::dividerBarSetsFactorAndText()
{
    QFETCH(QList<int>, moves);
    QFETCH(QString, text);
    QFETCH(int, factorSent);

    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    // An empty list of moves skips the loop and leaves the window as it was loaded.
    for (const int value : moves)
        DragBarTo(bar(*window, "HScroll3"), value);
    QCOMPARE(textBox(*window, "Text9")->text(), text);

    port.clearCalls();
    Click(button(*window, "Command7"));
    // No replies are queued here, because only the bytes sent matter and not what the capture puts
    // in the list.
    QCOMPARE(SentBytes(port), (std::vector<int>{5, factorSent, 100}));
}

void ScopeWindowTest::textTypedIntoDividerBoxIsIgnored()
{
    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    DragBarTo(bar(*window, "HScroll3"), 4);
    // The typed 6 differs from the bar's 4 and from its text 16, so the byte sent shows which one
    // the capture uses.
    TypeInto(textBox(*window, "Text9"), QStringLiteral("6"));

    port.clearCalls();
    Click(button(*window, "Command3"));
    QCOMPARE(SentBytes(port), (std::vector<int>{5, 4, 101}));
    QCOMPARE(bar(*window, "HScroll3")->value(), 4);

    // The next change of the bar writes over the typed text.
    testsupport::ClickBarArrow(bar(*window, "HScroll3"), +1);
    // One arrow step takes the bar from 4 to 5, and the box shows 32 in place of the typed 6.
    QCOMPARE(textBox(*window, "Text9")->text(), QStringLiteral("32"));
}

void ScopeWindowTest::compactViewChangesOnlyTheHeight()
{
    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    // Something in the lists and on the plot, so a change would show.
    port.queueReplies(asValues(replyBytes(62, 9)));
    Click(button(*window, "Command3"));
    Click(button(*window, "Command9"));
    // Moves the bar off its starting value, so a reset of the divider during the toggle would show
    // up in the comparison.
    DragBarTo(bar(*window, "HScroll3"), 6);
    const WindowLook before = LookAt(*window);
    const std::vector<std::string> callsBefore = port.calls();

    auto* const toggle = button(*window, "Check1");
    Click(toggle);
    QVERIFY(toggle->isChecked());
    // The constants give the outer height in twips, so they are compared with the frame's height,
    // not with that of the client area.
    QCOMPARE(window->frameGeometry().height(), forms::twipsToPixels(scope::kCompactOuterHeightTwips));
    QCOMPARE(LookAt(*window), before);

    Click(toggle);
    QVERIFY(!toggle->isChecked());
    QCOMPARE(window->frameGeometry().height(), forms::twipsToPixels(scope::kFullOuterHeightTwips));
    QCOMPARE(LookAt(*window), before);
    // Switching the view twice must not cause a single call on the port.
    QCOMPARE(port.calls(), callsBefore);

    // The controls that were cut off work as before.
    Click(button(*window, "Command8"));
    // List2 held 31 entries from the capture, so finding it empty proves that the click on
    // Command8 took effect.
    QVERIFY(Entries(list(*window, "List2")).isEmpty());
}

// Pairs each clear button with the list it empties and the one it must leave alone, so the same
// test checks both directions.
void ScopeWindowTest::listClearTouchesOnlyItsList_data()
{
    QTest::addColumn<QString>("clearButton");
    QTest::addColumn<QString>("clearedList");
    QTest::addColumn<QString>("keptList");

    QTest::newRow("under ADC2") << "Command11" << "List1" << "List2";
    QTest::newRow("under ADC3") << "Command8" << "List2" << "List1";
}

void ScopeWindowTest::listClearTouchesOnlyItsList()
{
    QFETCH(QString, clearButton);
    QFETCH(QString, clearedList);
    QFETCH(QString, keptList);

    testsupport::RecordingSerialPort port;
    testsupport::RecordingMessageBox messages;
    Window window(port, messages);
    std::vector<std::int16_t> reply;
    // The values run from 30 to 213, so they fit in a byte and are all different. List2 receives
    // 30, 36 and so on, List1 33, 39 and so on.
    for (int i = 0; i < 62; ++i)
        reply.push_back(static_cast<std::int16_t>(30 + 3 * i));
    port.queueReplies(reply);
    Click(button(*window, "Command3"));
    Click(button(*window, "Command9"));
    QListWidget* const kept = list(*window, qPrintable(keptList));
    const QStringList keptEntries = Entries(kept);
    // Makes sure the kept list is filled before the clear; two empty lists would compare equal and
    // prove nothing.
    QCOMPARE(keptEntries.size(), 31);
    const QImage plotBefore = plot(*window)->image();

    // Drops the calls made at start and by the capture, so the final check sees only what the
    // clear button causes.
    port.clearCalls();
    Click(button(*window, qPrintable(clearButton)));

    QVERIFY(Entries(list(*window, qPrintable(clearedList))).isEmpty());
    QCOMPARE(Entries(kept), keptEntries);
    // The drawn traces must stay although one of the lists behind them is now empty.
    QCOMPARE(plot(*window)->image(), plotBefore);
    QVERIFY(port.calls().empty());
}

// Creates the QApplication that widgets need and runs the slots of the class. The moc include
// below must stay after the class definition, because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(ScopeWindowTest)
#include "scope_window_test.moc"
