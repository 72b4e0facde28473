// SPDX-License-Identifier: GPL-3.0-or-later
// Every capture through the real serial component against an adapter
// played on a pty: what goes over the line, when, and where the reply ends up.
#include <QTest>

#include <chrono>

#include "acquisition/posix_serial_port.h"
#include "tests/acquisition/capture_table.h"
#include "tests/support/scripted_adapter.h"

using namespace capturetests;
using namespace std::chrono_literals;
using testsupport::AdapterExchange;
using testsupport::ScriptedAdapter;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Short read time-out for the silent adapter, so 62 reads stay quick.
constexpr std::int16_t kShortTimeoutMs = 3;
constexpr auto kScriptTimeout = 5s;

// Distinct values over the whole byte range, with 0 and 255 among them.
std::vector<int> replyValues(int count, int seed)
{
    // The step 37 is odd, so the series itself does not repeat within 256 values. Seed 11 gives
    // 11, 48, 85, 122 and so on, and then 48 and 85 are overwritten with 0 and 255. The count must
    // be at least 3 for those two writes. The 255 shows that a full-scale byte is kept apart from
    // the -1 of a read that timed out.
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back((seed + 37 * i) % 256);
    values[1] = 0;
    values[2] = 255;
    return values;
}

// Narrows each value to a byte, which keeps 0 to 255 as they are. A -1 would turn into 255, so the
// lists of missing values do not go through here.
Bytes asBytes(const std::vector<int>& values)
{
    return Bytes(values.begin(), values.end());
}

// Forwards to the real component and notes when each SENDBYTE returned.
// The pty hands bytes to the adapter's side through a kernel worker that may
// run late under load, so an arrival time alone can make a pause look short;
// a byte's arrival measured from the moment the byte before it was sent is
// never shorter than the true pause.
class SendTimingPort : public acquisition::SerialPort {
public:
    // Keeps only a reference, so the wrapped port must outlive this object.
    explicit SendTimingPort(acquisition::SerialPort& port) : port_(port) {}

    // One entry for each SENDBYTE, in order, so the index matches that of the request byte.
    std::vector<std::chrono::steady_clock::time_point> sent;

    std::int16_t OPENCOM(std::string_view modeText) override { return port_.OPENCOM(modeText); }
    void CLOSECOM() override { port_.CLOSECOM(); }
    void TIMEINIT() override { port_.TIMEINIT(); }
    void TIMEOUTS(std::int16_t milliseconds) override { port_.TIMEOUTS(milliseconds); }
    void SENDBYTE(std::int16_t value) override
    {
        port_.SENDBYTE(value);
        // Taken after the forwarded call has returned and before the caller can begin its DELAY,
        // so the whole pause lies after this moment.
        sent.push_back(std::chrono::steady_clock::now());
    }
    std::int16_t READBYTE() override { return port_.READBYTE(); }
    void DELAY(double milliseconds) override { port_.DELAY(milliseconds); }
    void RTS(std::int16_t on) override { port_.RTS(on); }
    void DTR(std::int16_t on) override { port_.DTR(on); }
    void discardInput() override { port_.discardInput(); }

private:
    acquisition::SerialPort& port_;
};

// A real serial port opened on the adapter's terminal with the normal read time-out. The result of
// OPENCOM is kept for the test to check, because a failed QCOMPARE in here would only leave the
// constructor and let the test run on.
struct OpenedPort {
    explicit OpenedPort(const ScriptedAdapter& adapter)
    {
        opened = port.OPENCOM(adapter.modeText());
        port.TIMEINIT();
        port.TIMEOUTS(adapter::kReadTimeout);
    }
    acquisition::PosixSerialPort port;
    std::int16_t opened = 0;
};

} // namespace

// Qt Test pairs each slot with the _data slot of the same name, so all four tests run once for
// every row that addCaptureRows() adds.
class CapturePtyTest : public QObject {
    Q_OBJECT

private slots:
    void requestAndReply_data() { addCaptureRows(); }
    void requestAndReply();
    void silentAdapterListsMinusOne_data() { addCaptureRows(); }
    void silentAdapterListsMinusOne();
    void secondCaptureReplacesEntries_data() { addCaptureRows(); }
    void secondCaptureReplacesEntries();
    void staleOverlongReplyDoesNotShiftNextCapture_data() { addCaptureRows(); }
    void staleOverlongReplyDoesNotShiftNextCapture();
};

void CapturePtyTest::requestAndReply()
{
    QFETCH(acquisition::CaptureDefinition, capture);
    QFETCH(int, barValue);
    QFETCH(double, storedFactor);
    QFETCH(int, factorByte);
    QFETCH(int, command);
    QFETCH(int, replyBytes);
    QFETCH(double, pause);
    QFETCH(Share, list1Share);
    QFETCH(Share, list2Share);
    QFETCH(QString, label12);
    QFETCH(QString, label13);

    const std::vector<int> reply = replyValues(replyBytes, 11);
    ScriptedAdapter adapter({{3, asBytes(reply)}});
    // Declared after the adapter and therefore destroyed before it, so the port goes away while
    // the other end of the line still exists.
    OpenedPort line(adapter);
    QCOMPARE(line.opened, std::int16_t(1));
    CaptureWindowStandIn standIn(storedFactor);

    SendTimingPort timing(line.port);
    runAsWindow(standIn, timing, capture, barValue);

    // The capture and the adapter's side run independently, so the script must be finished before
    // its record of received bytes is read.
    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    const std::vector<testsupport::ReceivedByte> request = adapter.received();
    QCOMPARE(adapter.receivedValues(), (Bytes{5, std::uint8_t(factorByte), std::uint8_t(command)}));
    // This check and the one above also guard the loop below, which indexes both vectors without a
    // bounds check; a failed QCOMPARE returns from the test.
    QCOMPARE(timing.sent.size(), std::size_t(3));
    // Only the second and third bytes have a pause before them. With a pause of 10 ms, a byte that
    // arrives 10.2 ms after the previous SENDBYTE returned passes. There is no upper limit,
    // because a loaded machine may stretch any gap.
    for (const std::size_t byte : {1, 2}) {
        const std::chrono::duration<double, std::milli> gap = request[byte].arrival - timing.sent[byte - 1];
        QVERIFY2(gap.count() >= pause,
                 qPrintable(QStringLiteral("byte %1 arrived %2 ms after byte %3 was sent, before the pause of %4 ms")
                                .arg(byte + 1).arg(gap.count()).arg(byte).arg(pause)));
    }

    QCOMPARE(standIn.list1Box.entries(), expectedEntries(list1Share, reply));
    QCOMPARE(standIn.list2Box.entries(), expectedEntries(list2Share, reply));
    // Counts the bytes of the reply, not the entries of one list.
    QCOMPARE(standIn.sampleCount, double(replyBytes));
    QCOMPARE(standIn.label12.text(), label12.toStdString());
    QCOMPARE(standIn.label13.text(), label13.toStdString());
    QCOMPARE(standIn.busy.begins(), 1);
    // Together with the single begin above, this shows that the busy indicator was also ended.
    QVERIFY(!standIn.busy.busy());
}

void CapturePtyTest::silentAdapterListsMinusOne()
{
    QFETCH(acquisition::CaptureDefinition, capture);
    QFETCH(int, barValue);
    QFETCH(double, storedFactor);
    QFETCH(int, replyBytes);
    QFETCH(Share, list1Share);
    QFETCH(Share, list2Share);

    // Takes the three request bytes and answers nothing, so every read runs into its time-out.
    ScriptedAdapter adapter({AdapterExchange{3, {}}});
    OpenedPort line(adapter);
    // Has to follow the construction of OpenedPort, which sets the normal time-out. At 3 ms each,
    // 62 reads take about 0.2 s.
    line.port.TIMEOUTS(kShortTimeoutMs);
    CaptureWindowStandIn standIn(storedFactor);

    runAsWindow(standIn, line.port, capture, barValue);

    // The parentheses matter: they make replyBytes copies of -1, where braces would list two
    // elements. A missing byte does not end the capture; each read that times out adds its own -1.
    const std::vector<int> missing(std::size_t(replyBytes), -1);
    QCOMPARE(standIn.list1Box.entries(), expectedEntries(list1Share, missing));
    QCOMPARE(standIn.list2Box.entries(), expectedEntries(list2Share, missing));
    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    // Three bytes and no more: the silence does not make the capture repeat its request.
    QCOMPARE(adapter.receivedValues().size(), std::size_t(3));
}

void CapturePtyTest::secondCaptureReplacesEntries()
{
    QFETCH(acquisition::CaptureDefinition, capture);
    QFETCH(int, barValue);
    QFETCH(double, storedFactor);
    QFETCH(int, replyBytes);
    QFETCH(Share, list1Share);
    QFETCH(Share, list2Share);

    const std::vector<int> first = replyValues(replyBytes, 3);
    // With seeds 3 and 200 the replies differ everywhere except at indexes 1 and 2, which hold 0
    // and 255 in both, so an entry left over from the first capture would show.
    const std::vector<int> second = replyValues(replyBytes, 200);
    ScriptedAdapter adapter({{3, asBytes(first)}, {3, asBytes(second)}});
    OpenedPort line(adapter);
    CaptureWindowStandIn standIn(storedFactor);

    runAsWindow(standIn, line.port, capture, barValue);
    // Checked between the captures to prove that the list held the first reply, so that the later
    // comparison really tests a replacement.
    QCOMPARE(standIn.list1Box.entries(), expectedEntries(list1Share, first));
    runAsWindow(standIn, line.port, capture, barValue);

    QCOMPARE(standIn.list1Box.entries(), expectedEntries(list1Share, second));
    QCOMPARE(standIn.list2Box.entries(), expectedEntries(list2Share, second));
    QVERIFY(adapter.waitPlayed(kScriptTimeout));
}

void CapturePtyTest::staleOverlongReplyDoesNotShiftNextCapture()
{
    QFETCH(acquisition::CaptureDefinition, capture);
    QFETCH(int, barValue);
    QFETCH(double, storedFactor);
    QFETCH(int, factorByte);
    QFETCH(int, command);
    QFETCH(int, replyBytes);
    QFETCH(Share, list1Share);
    QFETCH(Share, list2Share);

    const std::vector<int> first = replyValues(replyBytes, 3);
    const std::vector<int> second = replyValues(replyBytes, 200);
    Bytes overlong = asBytes(first);
    // The capture reads only replyBytes bytes, so these seven stay behind in the input. If the
    // next capture did not discard them, its entries would start with 1 to 7 and lose the last
    // seven of the second reply. As the number is odd, a paired capture would also swap its two
    // inputs.
    overlong.insert(overlong.end(), {1, 2, 3, 4, 5, 6, 7});
    ScriptedAdapter adapter({{3, overlong}, {3, asBytes(second)}});
    OpenedPort line(adapter);
    CaptureWindowStandIn standIn(storedFactor);

    runAsWindow(standIn, line.port, capture, barValue);
    runAsWindow(standIn, line.port, capture, barValue);

    QCOMPARE(standIn.list1Box.entries(), expectedEntries(list1Share, second));
    QCOMPARE(standIn.list2Box.entries(), expectedEntries(list2Share, second));
    const std::uint8_t f = std::uint8_t(factorByte);
    const std::uint8_t c = std::uint8_t(command);
    QVERIFY(adapter.waitPlayed(kScriptTimeout));
    // The whole traffic is two complete requests, so clearing the stale input sends nothing extra
    // to the adapter.
    QCOMPARE(adapter.receivedValues(), (Bytes{5, f, c, 5, f, c}));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(CapturePtyTest)
#include "capture_pty_test.moc"
