// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' windows under faults, driven through their controls: one
// port wanted by two windows, the adapter unplugged mid-capture, and a long
// run of captures.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <memory>

#include "acquisition/capture.h"
#include "acquisition/port_connection.h"
#include "acquisition/posix_serial_port.h"
#include "analyser/analyser_window.h"
#include "scope/scope_window.h"
#include "tests/hardening/adapter_on_pty.h"
#include "tests/support/fake_controls.h"
#include "tests/support/window_test_support.h"

using testsupport::Click;
using testsupport::Entries;
using testsupport::TypeInto;

namespace {

// Selects the window class that ProgramWindow builds, along with the button, list and expected
// reply that belong to it.
enum class Program { Quillet, Vanterm };

// A port that missed the hang-up would wait 300 ms for each of the 42
// missing bytes.
constexpr std::chrono::milliseconds kPromptly{1500};

// The port is reopened at captures 0, 100, ... 500 and the first reading comes at 50. Five
// openings follow it, so one descriptor lost in each would exceed the slack of 2.
constexpr int kWarmUpCaptures = 50;
constexpr int kLongRunCaptures = 500;
constexpr int kCapturesPerOpen = 100;
constexpr int kDescriptorSlack = 2;
// Over 500 captures this comes to about 4 KiB each before the run fails.
constexpr long kResidentSlackBytes = 2 * 1024 * 1024;

// One program's window, made and started as the program does, on its own
// serial component, with the controls a user needs here: the port box and
// buttons, the status label, and one capture button with the list it fills.
class ProgramWindow {
public:
    // Both branches fill the same set of members, so the tests need not know which program they
    // drive. The capture and factor set here must be those of the chosen button, because fullReply
    // works out the expected list from them.
    ProgramWindow(Program program, acquisition::SerialPort& port)
    {
        if (program == Program::Quillet) {
            auto window = std::make_unique<analyser::AnalyserWindow>(port, busy_, messages);
            // The reference stays good after the move at the end of this branch: the pointer
            // changes hands, the window itself stays where it is.
            const analyser::AnalyserWindow::Controls& c = window->controls();
            portBox = c.Text1;
            openButton = c.Command4;
            closeButton = c.Command6;
            status = c.Label1;
            captureButton = c.Command7; // "L_Pb4_1", factor bar at its start value 1
            list = c.List1;
            capture = acquisition::captures::kAnalyserPb4ToList1;
            factor = 1;
            title = "Quillet";
            window_ = std::move(window);
        } else {
            // Stored before the lookups below, as control searches in window_.
            window_ = std::make_unique<scope::ScopeWindow>(port, messages);
            portBox = control<QLineEdit>("Text1");
            openButton = control<QAbstractButton>("Command4");
            closeButton = control<QAbstractButton>("Command6");
            status = control<QLabel>("Label1");
            captureButton = control<QAbstractButton>("Command7"); // "ADC2", divider untouched: factor 0
            list = control<QListWidget>("List1");
            capture = acquisition::captures::kScopeAdc2;
            factor = 0;
            title = scope::kProgramName;
        }
        window_->start();
        // Kept for the test to check: a failed QVERIFY in a constructor would return from the
        // constructor only, and the test would go on.
        exposed = QTest::qWaitForWindowExposed(window_.get());
    }
    ~ProgramWindow() { close(); }

    // As the user closing the window: Unload closes the port.
    void close()
    {
        // Makes a second close do nothing. The destructor calls this too, even when the test has
        // closed the window itself.
        if (window_->isVisible())
            window_->close();
    }

    void openPort(const std::string& portText)
    {
        TypeInto(portBox, QString::fromStdString(portText));
        Click(openButton);
    }

    QStringList captureOnce()
    {
        // The list is read right after the click, so this relies on the whole capture running
        // within it.
        Click(captureButton);
        return Entries(list);
    }

    // The list as a complete reply of the simulated adapter shows it.
    QStringList fullReply() const
    {
        QStringList texts;
        // All values go into one list in the order received, so only a capture that fills a single
        // list fits here.
        for (const std::int16_t value : hardening::AdapterOnPty::expectedReply(factor, std::uint8_t(capture.command)))
            texts << QString::fromStdString(acquisition::NumberToText(value));
        return texts;
    }

    testsupport::RecordingMessageBox messages;
    bool exposed = false;
    QLineEdit* portBox = nullptr;
    QAbstractButton* openButton = nullptr;
    QAbstractButton* closeButton = nullptr;
    QLabel* status = nullptr;
    QAbstractButton* captureButton = nullptr;
    QListWidget* list = nullptr;
    acquisition::CaptureDefinition capture{};
    std::uint8_t factor = 0;
    std::string title;

private:
    template <class Control>
    Control* control(const char* name) const
    {
        // Gives null when no control of that type has the name, so the names and types used above
        // must match the window's.
        return window_->findChild<Control*>(QString::fromLatin1(name));
    }

    testsupport::CountingBusyIndicator busy_;
    // Declared last and so destroyed first: the window was given the message box, and the analyser
    // also the busy indicator, and both must still exist while it goes.
    std::unique_ptr<forms::Form> window_;
};

// Shared by the two tests that run once per program. The column name has to match their QFETCH.
void addProgramRows()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("quillet") << Program::Quillet;
    QTest::newRow("vanterm") << Program::Vanterm;
}

} // namespace

Q_DECLARE_METATYPE(Program)

class WindowFaultTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this once before the first test, so the preparation is done before any window is
    // made.
    void initTestCase() { testsupport::PrepareWindowTests(); }

    void secondWindowOnTheSamePortIsRefused_data();
    void secondWindowOnTheSamePortIsRefused();
    void unpluggedMidCaptureThenCloseAndOpenAFreshPort_data() { addProgramRows(); }
    void unpluggedMidCaptureThenCloseAndOpenAFreshPort();
    void longRunKeepsDescriptorsAndMemoryFlat_data() { addProgramRows(); }
    void longRunKeepsDescriptorsAndMemoryFlat();
};

void WindowFaultTest::secondWindowOnTheSamePortIsRefused_data()
{
    QTest::addColumn<Program>("first");
    QTest::addColumn<Program>("second");
    QTest::newRow("quillet, then quillet") << Program::Quillet << Program::Quillet;
    QTest::newRow("quillet, then vanterm") << Program::Quillet << Program::Vanterm;
    QTest::newRow("vanterm, then quillet") << Program::Vanterm << Program::Quillet;
}

void WindowFaultTest::secondWindowOnTheSamePortIsRefused()
{
    QFETCH(Program, first);
    QFETCH(Program, second);

    // Only the holder's port goes through the simulated adapter. The latecomer has a serial
    // component of its own with nothing in between, so its refusal has to come from the real
    // opening of the same device.
    acquisition::PosixSerialPort firstPort;
    hardening::AdapterOnPty line(firstPort);
    line.setPauses(false);
    ProgramWindow holder(first, line);
    QVERIFY(holder.exposed);
    holder.openPort(line.portText());
    QCOMPARE(holder.status->text(), QString::fromUtf8(acquisition::kStatusOpened));
    // Shows that the holder's line works before anyone else asks for it; otherwise the later
    // captures would not tell who broke it.
    QCOMPARE(holder.captureOnce(), holder.fullReply());

    acquisition::PosixSerialPort secondPort;
    ProgramWindow latecomer(second, secondPort);
    QVERIFY(latecomer.exposed);
    latecomer.openPort(line.portText());

    // Exactly one box, under the title of the program that was refused, while its status still
    // says closed.
    QCOMPARE(latecomer.messages.shown().size(), std::size_t(1));
    QCOMPARE(latecomer.messages.shown().front().title, latecomer.title);
    QCOMPARE(latecomer.messages.shown().front().text, std::string(acquisition::kPortUnavailableMessage));
    QCOMPARE(latecomer.status->text(), QString::fromUtf8(acquisition::kStatusClosed));
    QCOMPARE(holder.captureOnce(), holder.fullReply());

    // Whatever the latecomer does with its own port leaves the holder's alone.
    Click(latecomer.closeButton);
    latecomer.openPort(line.portText());
    // The second try is refused like the first, so the latecomer's Close did not release the
    // holder's claim on the device.
    QCOMPARE(latecomer.messages.shown().size(), std::size_t(2));
    latecomer.close();
    // The latecomer's window is closed by now, and the holder must still get a full reply without
    // reopening.
    QCOMPARE(holder.captureOnce(), holder.fullReply());
    QVERIFY(holder.messages.shown().empty());
    QCOMPARE(holder.status->text(), QString::fromUtf8(acquisition::kStatusOpened));
}

void WindowFaultTest::unpluggedMidCaptureThenCloseAndOpenAFreshPort()
{
    QFETCH(Program, program);

    acquisition::PosixSerialPort port;
    hardening::AdapterOnPty line(port);
    ProgramWindow window(program, line);
    QVERIFY(window.exposed);
    window.openPort(line.portText());
    QCOMPARE(window.status->text(), QString::fromUtf8(acquisition::kStatusOpened));

    constexpr int kReceived = 19;
    // Armed after the opening and used up by the next reply: the 19th read returns its byte and
    // then the line hangs up.
    line.unplugDuringReply(kReceived);
    QElapsedTimer clock;
    clock.start();
    const QStringList cut = window.captureOnce();
    const auto took = std::chrono::milliseconds(clock.elapsed());

    QVERIFY(line.unplugged());
    QVERIFY2(took < kPromptly, qPrintable(QStringLiteral("the capture took %1 ms").arg(took.count())));
    // The first 19 entries are those of a full reply. The list is then filled up with -1 to
    // replyBytes, since the capture lists an entry for each byte it asked for.
    QStringList expected = window.fullReply().mid(0, kReceived);
    while (expected.size() < window.capture.replyBytes)
        expected << QStringLiteral("-1");
    QCOMPARE(cut, expected);

    Click(window.closeButton);
    QCOMPARE(window.status->text(), QString::fromUtf8(acquisition::kStatusClosed));
    // The new pty has another path, so the port text is typed again. The Close click before it has
    // already let go of the old device.
    line.plugIn();
    window.openPort(line.portText());
    QCOMPARE(window.status->text(), QString::fromUtf8(acquisition::kStatusOpened));
    QVERIFY(window.messages.shown().empty());
    // Ends with a full capture: a status of "opened" alone would not show that bytes pass again.
    QCOMPARE(window.captureOnce(), window.fullReply());
}

void WindowFaultTest::longRunKeepsDescriptorsAndMemoryFlat()
{
    QFETCH(Program, program);

    acquisition::PosixSerialPort port;
    hardening::AdapterOnPty line(port);
    line.setPauses(false);
    ProgramWindow window(program, line);
    QVERIFY(window.exposed);
    // Typed once for the whole run. The adapter is never plugged in again here, so the path stays
    // valid for every reopening.
    TypeInto(window.portBox, QString::fromStdString(line.portText()));
    // The same button and factor are used throughout, so one expected list serves all 550
    // captures.
    const QStringList reply = window.fullReply();

    hardening::ResourceUse afterWarmUp;
    for (int i = 0; i < kWarmUpCaptures + kLongRunCaptures; ++i) {
        if (i == kWarmUpCaptures) {
            // Read with the port open, whereas the final reading comes after it was closed.
            afterWarmUp = hardening::CurrentResourceUse();
        }
        if (i % kCapturesPerOpen == 0) {
            // The first turn clicks Close with nothing open, which must do no harm. A failed
            // opening is not checked here; it shows in the comparison below.
            Click(window.closeButton);
            Click(window.openButton);
        }
        // Compares the whole list, so a capture that added to the previous entries in place of
        // replacing them would fail in the second turn.
        if (window.captureOnce() != reply)
            QFAIL(qPrintable(QStringLiteral("capture %1 listed a wrong reply").arg(i)));
    }
    Click(window.closeButton);
    // Lets events still queued from the clicks run first, so what they hold is not counted as
    // growth.
    QApplication::processEvents();

    const hardening::ResourceUse atEnd = hardening::CurrentResourceUse();
    qInfo("%d captures: %d -> %d descriptors, %ld -> %ld KiB resident", kLongRunCaptures, afterWarmUp.descriptors,
          atEnd.descriptors, afterWarmUp.residentBytes / 1024, atEnd.residentBytes / 1024);
    const std::string growth = hardening::ResourceGrowth(afterWarmUp, atEnd, kDescriptorSlack, kResidentSlackBytes);
    QVERIFY2(growth.empty(), growth.c_str());
    QVERIFY(window.messages.shown().empty());
}

// Unlike the tests without windows, this one needs a QApplication, which QTEST_MAIN sets up when
// widgets are in use.
QTEST_MAIN(WindowFaultTest)
#include "window_fault_test.moc"
