// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter going away mid-capture, and hundreds of captures in a row,
// through the port connection and the capture protocol on the real serial
// component over ptys.
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/capture.h"
#include "acquisition/port_connection.h"
#include "acquisition/posix_serial_port.h"
#include "tests/hardening/adapter_on_pty.h"
#include "tests/support/fake_controls.h"

using acquisition::CaptureDefinition;
using acquisition::CaptureKind;
using acquisition::ListSlot;
using Entries = std::vector<std::string>;

// Lets QTest carry a CaptureDefinition in a data table, through addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stay at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(acquisition::CaptureDefinition)

namespace {

// A port that missed the hang-up would wait the full 300 ms for every
// missing byte: 12 s and more for the rows below that lose 20 or more.
constexpr std::chrono::milliseconds kPromptly{1500};

// These captures run before the first reading, so memory taken once and then kept does not count
// as growth.
constexpr int kWarmUpCaptures = 100;
constexpr int kLongRunCaptures = 2000;
// With 2100 captures in all, the port is reopened at 0, 100, ... 2000. Twenty of these openings
// follow the first reading, so one descriptor lost per open would show as 20 against a slack of 2.
constexpr int kCapturesPerOpen = 100;
// Fixed slack, whatever the length of the run.
constexpr int kDescriptorSlack = 2;
// Spread over 2000 captures this allows about 524 bytes each; a steady leak above that fails the
// run.
constexpr long kResidentSlackBytes = 1024 * 1024;

// The pause alone tells the two programs' captures apart here. It decides which RunCapture
// overload is used, so a scope capture given the analyser's pause would be run as an analyser one.
bool isAnalyser(const CaptureDefinition& capture)
{
    return capture.pause == adapter::kAnalyserPause;
}

// What the window's controls and state numbers are to a capture and a port
// connection, with the port box and status label of a window.
struct WindowStandIn {
    // Members are initialised in the order they are declared: the boxes must stay above the sample
    // lists, and the two labels above the FactorLabels made from them.
    testsupport::FakeListBox list1Box{"List1"};
    testsupport::FakeListBox list2Box{"List2"};
    acquisition::SampleList list1{list1Box};
    acquisition::SampleList list2{list2Box};
    testsupport::CountingBusyIndicator busy;
    testsupport::FakeText portBox{"1", "Text1"};
    testsupport::FakeText status{"", "Label1"};
    testsupport::FakeText label12{"", "Label12"};
    testsupport::FakeText label13{"", "Label13"};
    acquisition::FactorLabels labels{label12, label13};
    testsupport::FakeValue factorBar;
    testsupport::RecordingMessageBox messages;
    // Handed both to the port connection and to each capture's window. After a capture the test
    // reads the number of samples from here.
    double sampleCount = 0;
    double factor = 0;
    double openResult = 0;

    acquisition::PortConnection connection(acquisition::SerialPort& port)
    {
        return acquisition::PortConnection(port, {portBox, status, messages, "Quillet"}, sampleCount, openResult);
    }

    // As the window's capture button: the analyser reads its factor bar.
    void capture(acquisition::SerialPort& port, const CaptureDefinition& capture, std::int16_t factorValue)
    {
        const acquisition::CaptureWindow window{port, busy, list1, list2, sampleCount, factor};
        // An analyser capture gets its factor through the bar, which must be set before
        // RunCapture, and also gets the two labels. A scope capture has neither and takes the
        // factor from the field.
        if (isAnalyser(capture)) {
            factorBar.setValue(factorValue);
            acquisition::RunCapture(window, capture, &factorBar, &labels);
        } else {
            factor = factorValue;
            acquisition::RunCapture(window, capture);
        }
    }
};

// The entries each list shows after a capture read these values.
std::pair<Entries, Entries> listed(const CaptureDefinition& capture, const std::vector<std::int16_t>& values)
{
    // For a Single capture all values go to one list. Otherwise they alternate by position: 10,
    // 20, 30, 40 becomes 10, 30 and 20, 40.
    Entries first;
    Entries second;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool toFirst = capture.kind == CaptureKind::Single || i % 2 == 0;
        (toFirst ? first : second).push_back(acquisition::NumberToText(values[i]));
    }
    // The split above assumes that List1 comes first. A Single capture that starts at List2
    // therefore ends up with an empty first list and everything in the second.
    if (capture.firstList == ListSlot::List2)
        std::swap(first, second);
    return {first, second};
}

// The adapter's reply as far as it came, then READBYTE's -1 for the rest.
std::vector<std::int16_t> cutShort(std::vector<std::int16_t> reply, int received)
{
    // Keeps the values at 0 to received - 1 and overwrites the others, so the length stays that of
    // a full reply. With 0 received every entry becomes -1. The vector is taken by value, so the
    // caller still has the uncut reply for its later check.
    for (std::size_t i = std::size_t(received); i < reply.size(); ++i)
        reply[i] = -1;
    return reply;
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name without the ending. Rename the two together, or the test loses its
// rows.
class AdapterFaultTest : public QObject {
    Q_OBJECT

private slots:
    void unpluggedMidCaptureEndsPromptlyAndAFreshPortWorks_data();
    void unpluggedMidCaptureEndsPromptlyAndAFreshPortWorks();
    void longRunKeepsDescriptorsAndMemoryFlat();
};

// Each row cuts the line in one place. When requestBytesSent is above 0 no reply is ever sent, so
// replyBytesReceived must be 0 there: the expected lists are worked out from it alone.
void AdapterFaultTest::unpluggedMidCaptureEndsPromptlyAndAFreshPortWorks_data()
{
    using namespace acquisition::captures;
    QTest::addColumn<CaptureDefinition>("capture");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("requestBytesSent"); // unplugged after these; 0: during the reply
    QTest::addColumn<int>("replyBytesReceived");

    QTest::newRow("L_Pb4_1, after the lead byte") << kAnalyserPb4ToList1 << 31 << 1 << 0;
    // Zero in both columns means that the adapter gets the complete request and hangs up in place
    // of the reply.
    QTest::newRow("L_Pb4_2, after the request") << kAnalyserPb4ToList2 << 4 << 0 << 0;
    // Just one byte arrives: the value at index 0 is real and everything from index 1 on is -1.
    QTest::newRow("LG-An Pb3 u.Pb4, within the first pair") << kAnalyserPb3Pb4 << 7 << 0 << 1;
    QTest::newRow("ADC2, after 20 bytes") << kScopeAdc2 << 3 << 0 << 20;
    QTest::newRow("ADC 2 und 3, before the last byte") << kScopeAdc2Adc3 << 5 << 0 << 61;
}

void AdapterFaultTest::unpluggedMidCaptureEndsPromptlyAndAFreshPortWorks()
{
    QFETCH(CaptureDefinition, capture);
    QFETCH(int, factor);
    QFETCH(int, requestBytesSent);
    QFETCH(int, replyBytesReceived);

    // Each object here uses the ones above it: the line forwards to the port, and the connection
    // works on the line and the window. Destruction runs the other way round, so nothing is left
    // referring to a dead object.
    acquisition::PosixSerialPort port;
    hardening::AdapterOnPty line(port);
    WindowStandIn window;
    acquisition::PortConnection connection = window.connection(line);
    connection.load();
    window.portBox.setText(line.portText());
    connection.open();
    QCOMPARE(window.status.text(), std::string(acquisition::kStatusOpened));

    // Armed once the port is open, as OPENCOM starts the count of request bytes again. A count of
    // 0 could never match in the request, which leaves it free to mean a cut in the reply.
    if (requestBytesSent > 0)
        line.unplugDuringRequest(requestBytesSent);
    else
        line.unplugDuringReply(replyBytesReceived);
    // Only the capture is timed. The pauses are still on here, so its DELAY calls count towards
    // kPromptly too.
    QElapsedTimer clock;
    clock.start();
    window.capture(line, capture, std::int16_t(factor));
    const auto took = std::chrono::milliseconds(clock.elapsed());

    // Without this a plan that never fired would leave a normal, quick capture, and the time limit
    // would prove nothing.
    QVERIFY(line.unplugged());
    QVERIFY2(took < kPromptly, qPrintable(QStringLiteral("the capture took %1 ms").arg(took.count())));
    const auto reply = hardening::AdapterOnPty::expectedReply(std::uint8_t(factor), std::uint8_t(capture.command));
    // The simulator and the capture definition must agree on the length, or the expected lists
    // would be cut and split for another reply than the one the capture reads.
    QCOMPARE(int(reply.size()), int(capture.replyBytes));
    const auto [cut1, cut2] = listed(capture, cutShort(reply, replyBytesReceived));
    QCOMPARE(window.list1Box.entries(), cut1);
    QCOMPARE(window.list2Box.entries(), cut2);
    // The count is that of a full reply even though the line was cut: the missing bytes are listed
    // as -1 and counted like the others.
    QCOMPARE(window.sampleCount, double(capture.replyBytes));
    QVERIFY(!window.busy.busy());

    // Closing comes before plugIn, which throws the old pty away. The new one has its own path, so
    // the port box is filled again before opening.
    connection.close();
    QCOMPARE(window.status.text(), std::string(acquisition::kStatusClosed));
    line.plugIn();
    window.portBox.setText(line.portText());
    connection.open();
    QCOMPARE(window.status.text(), std::string(acquisition::kStatusOpened));
    // Neither the lost adapter nor the second opening may put up a message box.
    QVERIFY(window.messages.shown().empty());
    window.capture(line, capture, std::int16_t(factor));

    // plugIn dropped the plan to unplug, so the same capture now has to list the reply uncut.
    const auto [full1, full2] = listed(capture, reply);
    QCOMPARE(window.list1Box.entries(), full1);
    QCOMPARE(window.list2Box.entries(), full2);
    connection.unload();
}

void AdapterFaultTest::longRunKeepsDescriptorsAndMemoryFlat()
{
    using namespace acquisition::captures;
    // The loop goes round these five while the factor goes round seven values. As 5 and 7 share no
    // divisor, all 35 pairings come up in every 35 captures.
    const CaptureDefinition all[] = {kAnalyserPb4ToList1, kAnalyserPb4ToList2, kAnalyserPb3Pb4, kScopeAdc2,
                                     kScopeAdc2Adc3};
    acquisition::PosixSerialPort port;
    hardening::AdapterOnPty line(port);
    // Skips every DELAY of the capture protocol, which would otherwise be waited out in each of
    // the 2100 captures.
    line.setPauses(false);
    WindowStandIn window;
    acquisition::PortConnection connection = window.connection(line);
    connection.load();
    window.portBox.setText(line.portText());

    hardening::ResourceUse afterWarmUp;
    for (int i = 0; i < kWarmUpCaptures + kLongRunCaptures; ++i) {
        // The reading is taken before the reopening in the same turn, so whatever that opening
        // loses already counts as growth.
        if (i == kWarmUpCaptures) {
            afterWarmUp = hardening::CurrentResourceUse();
        }
        // Reopened now and then, so a descriptor lost per open shows too.
        if (i % kCapturesPerOpen == 0) {
            // In the first turn nothing is open yet, so close has to accept that as well.
            connection.close();
            connection.open();
            QCOMPARE(window.status.text(), std::string(acquisition::kStatusOpened));
        }
        const CaptureDefinition& capture = all[i % std::size(all)];
        // Runs from 1 to 7 and starts again: capture 6 sends 7 and capture 7 sends 1.
        const auto factor = std::uint8_t(1 + i % 7);
        window.capture(line, capture, factor);
        const auto [expected1, expected2] = listed(capture, hardening::AdapterOnPty::expectedReply(factor, std::uint8_t(capture.command)));
        // A capture that fills one list leaves the other with whatever an earlier turn put there.
        // An empty expectation therefore means "not this capture's list" and is not compared.
        if (window.list1Box.entries() != expected1 && !expected1.empty())
            QFAIL(qPrintable(QStringLiteral("capture %1: wrong List1").arg(i)));
        if (window.list2Box.entries() != expected2 && !expected2.empty())
            QFAIL(qPrintable(QStringLiteral("capture %1: wrong List2").arg(i)));
    }
    // The port is closed before the last reading, so a descriptor that outlives the close is still
    // in the count.
    connection.close();

    const hardening::ResourceUse atEnd = hardening::CurrentResourceUse();
    qInfo("%d captures: %d -> %d descriptors, %ld -> %ld KiB resident", kLongRunCaptures, afterWarmUp.descriptors,
          atEnd.descriptors, afterWarmUp.residentBytes / 1024, atEnd.residentBytes / 1024);
    // The text is verdict and failure message in one: empty means that nothing grew past its
    // slack.
    const std::string growth = hardening::ResourceGrowth(afterWarmUp, atEnd, kDescriptorSlack, kResidentSlackBytes);
    QVERIFY2(growth.empty(), growth.c_str());
    QVERIFY(window.messages.shown().empty());
}

// No widgets are used, so a QCoreApplication is enough and the test needs no display. The moc
// include below is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(AdapterFaultTest)
#include "adapter_fault_test.moc"
