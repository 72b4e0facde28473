// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include <algorithm>
#include <set>
#include <vector>

#include "simulator/simulated_adapter.h"

using simulator::SimulatedAdapter;
using Bytes = std::vector<std::uint8_t>;
using Replies = std::vector<Bytes>;

namespace {

// Tests the simulated adapter in two ways: replyTo is called directly to judge the length, levels,
// interleaving and period of a reply, and receive is fed byte by byte to judge how requests are
// picked out of a stream. The second kind goes through feed, which gathers only non-empty replies,
// so a byte that completes nothing leaves no trace. The framing tests take their expected replies
// from replyTo, so they rely on it giving the same bytes for the same arguments.
Replies feed(SimulatedAdapter& adapter, const Bytes& stream)
{
    Replies replies;
    for (const std::uint8_t byte : stream) {
        Bytes reply = adapter.receive(byte);
        if (!reply.empty())
            replies.push_back(std::move(reply));
    }
    return replies;
}

// The distinct values at first, first + step and so on; with step 2, first picks one half of the
// pairs. A set drops order and repeats, so it tells which levels occur, not how often. A step of
// zero would never get past first.
std::set<int> valuesAt(const Bytes& reply, std::size_t first, std::size_t step)
{
    std::set<int> values;
    for (std::size_t i = first; i < reply.size(); i += step)
        values.insert(reply[i]);
    return values;
}

// Takes one signal out of an interleaved reply and keeps its order, so that it can be compared
// sample by sample; a 62-byte reply gives 31 bytes for first 0 and for first 1.
Bytes everyOther(const Bytes& reply, std::size_t first)
{
    Bytes picked;
    for (std::size_t i = first; i < reply.size(); i += 2)
        picked.push_back(reply[i]);
    return picked;
}

// Level changes of a pin, or turns of an analog slope: more of them in one
// reply means more periods in view.
int changes(const Bytes& reply)
{
    int count = 0;
    int lastSlope = 0;
    for (std::size_t i = 1; i < reply.size(); ++i) {
        // 1 for a rise, -1 for a fall, 0 for equal neighbours.
        const int slope = (reply[i] > reply[i - 1]) - (reply[i] < reply[i - 1]);
        // A flat stretch neither counts nor clears lastSlope, so 0 16 16 0 gives 2 and the ramp 1
        // 2 3 gives 1.
        if (slope != 0 && slope != lastSlope)
            ++count;
        if (slope != 0)
            lastSlope = slope;
    }
    return count;
}

} // namespace

// addColumn needs a type that Qt's metatype system knows; this makes the set usable as a test
// column.
Q_DECLARE_METATYPE(std::set<int>)

class SimulatedAdapterTest : public QObject {
    Q_OBJECT

private slots:
    void replyShape_data();
    void replyShape();
    void pairsCarryTheSingleCaptureSignal();
    void factorChangesThePeriod_data();
    void factorChangesThePeriod();
    void analogSignalsSpanTheRange();
    void requestFraming_data();
    void requestFraming();
    void resetDropsACutRequest();
};

void SimulatedAdapterTest::replyShape_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("length");
    QTest::addColumn<std::set<int>>("firstOfPair"); // empty: any byte
    QTest::addColumn<std::set<int>>("secondOfPair");
    const std::set<int> pb4{0, 16};
    const std::set<int> pb3{0, 8};
    QTest::newRow("104 PB4") << 104 << 31 << 62 << pb4 << pb4;
    QTest::newRow("105 PB4 then PB3") << 105 << 31 << 62 << pb4 << pb3;
    QTest::newRow("105 at factor 8") << 105 << 8 << 62 << pb4 << pb3;
    // The one odd length in the table: 61 bytes, where the other rows expect 62.
    QTest::newRow("100 ADC2") << 100 << 0 << 61 << std::set<int>{} << std::set<int>{};
    QTest::newRow("101 ADC3 then ADC2") << 101 << 7 << 62 << std::set<int>{} << std::set<int>{};
}

void SimulatedAdapterTest::replyShape()
{
    QFETCH(int, command);
    QFETCH(int, factor);
    QFETCH(int, length);
    QFETCH(std::set<int>, firstOfPair);
    QFETCH(std::set<int>, secondOfPair);

    const Bytes reply = SimulatedAdapter::replyTo(std::uint8_t(factor), std::uint8_t(command));
    QCOMPARE(int(reply.size()), length);
    // An empty firstOfPair switches off both level checks, so the analog rows test the length
    // only.
    if (!firstOfPair.empty()) {
        // Both levels show up: a pin stuck at one level would pass the set test.
        QCOMPARE(valuesAt(reply, 0, 2), firstOfPair);
        QCOMPARE(valuesAt(reply, 1, 2), secondOfPair);
    }
}

void SimulatedAdapterTest::pairsCarryTheSingleCaptureSignal()
{
    for (const std::uint8_t factor : {1, 4, 17, 31}) {
        const Bytes pb4 = SimulatedAdapter::replyTo(factor, 104);
        const Bytes pairs = SimulatedAdapter::replyTo(factor, 105);
        // Byte 2i of the pairs is held against byte i of the single capture. The pairs have room
        // for 31 samples of each signal, so only the first 31 of the single reply have a partner.
        QCOMPARE(everyOther(pairs, 0), Bytes(pb4.begin(), pb4.begin() + 31));
    }
    for (const std::uint8_t divider : {0, 3, 7}) {
        const Bytes adc2 = SimulatedAdapter::replyTo(divider, 100);
        const Bytes pairs = SimulatedAdapter::replyTo(divider, 101);
        const Bytes adc2InPairs = everyOther(pairs, 1);
        QCOMPARE(adc2InPairs, Bytes(adc2.begin(), adc2.begin() + 31));
        QVERIFY2(everyOther(pairs, 0) != adc2InPairs, "ADC3 must be a signal of its own");
    }
}

void SimulatedAdapterTest::factorChangesThePeriod_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("slower");
    QTest::addColumn<int>("faster");
    // A higher factor must fit more periods into one reply, so the smaller number goes into the
    // slower column.
    QTest::newRow("PB4, factor 4 and 31") << 104 << 4 << 31;
    QTest::newRow("PB4, factor 1 and 4") << 104 << 1 << 4;
    QTest::newRow("PB3 pairs, factor 4 and 31") << 105 << 4 << 31;
    QTest::newRow("ADC2, divider 2 and 7") << 100 << 2 << 7;
    QTest::newRow("ADC2 pairs, divider 4 and 6") << 101 << 4 << 6;
}

void SimulatedAdapterTest::factorChangesThePeriod()
{
    QFETCH(int, command);
    QFETCH(int, slower);
    QFETCH(int, faster);
    const Bytes few = SimulatedAdapter::replyTo(std::uint8_t(slower), std::uint8_t(command));
    const Bytes many = SimulatedAdapter::replyTo(std::uint8_t(faster), std::uint8_t(command));
    // These two commands carry one signal, so the whole reply can be counted. In a paired reply
    // the jumps between the two signals would count as slope changes, so each signal is first
    // taken out on its own.
    if (command == 104 || command == 100) {
        QVERIFY(changes(many) > changes(few));
        return;
    }
    for (const std::size_t signal : {0, 1})
        QVERIFY2(changes(everyOther(many, signal)) > changes(everyOther(few, signal)),
                 signal == 0 ? "first of each pair" : "second of each pair");
}

void SimulatedAdapterTest::analogSignalsSpanTheRange()
{
    const Bytes adc2 = SimulatedAdapter::replyTo(4, 100);
    // Leaves 5 of slack at each end of the byte range 0 to 255; the ADC3 check below leaves 20.
    QVERIFY(*std::min_element(adc2.begin(), adc2.end()) <= 5);
    QVERIFY(*std::max_element(adc2.begin(), adc2.end()) >= 250);
    const Bytes adc3 = everyOther(SimulatedAdapter::replyTo(5, 101), 0);
    QVERIFY(*std::min_element(adc3.begin(), adc3.end()) <= 20);
    QVERIFY(*std::max_element(adc3.begin(), adc3.end()) >= 235);
}

void SimulatedAdapterTest::requestFraming_data()
{
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<Replies>("replies");
    const Bytes pb4 = SimulatedAdapter::replyTo(4, 104);
    QTest::newRow("one request") << Bytes{5, 4, 104} << Replies{pb4};
    // The 104 in the noise is a valid command, but no lead byte came before it, so it must not
    // produce a reply.
    QTest::newRow("noise before the lead byte") << Bytes{0, 200, 104, 5, 4, 104} << Replies{pb4};
    // The second 5 has to be read as the factor. Taken as a new lead byte, it would turn 100 into
    // the factor and no reply would come.
    QTest::newRow("factor equal to the lead byte") << Bytes{5, 5, 100}
                                                   << Replies{SimulatedAdapter::replyTo(5, 100)};
    // 99 must end its request without a reply, so that the following 5 counts as a lead byte
    // again.
    QTest::newRow("unknown command, then a good one") << Bytes{5, 4, 99, 5, 4, 104} << Replies{pb4};
    QTest::newRow("two requests back to back")
        << Bytes{5, 4, 104, 5, 2, 101} << Replies{pb4, SimulatedAdapter::replyTo(2, 101)};
    QTest::newRow("request not finished") << Bytes{5, 4} << Replies{};
}

void SimulatedAdapterTest::requestFraming()
{
    QFETCH(Bytes, stream);
    QFETCH(Replies, replies);
    SimulatedAdapter adapter;
    // Compares the whole list, so an extra or a missing reply fails as well as a wrong one.
    QCOMPARE(feed(adapter, stream), replies);
}

void SimulatedAdapterTest::resetDropsACutRequest()
{
    SimulatedAdapter adapter;
    QVERIFY(feed(adapter, {5, 4}).empty());
    adapter.reset();
    // 104 would have completed the cut request; now it is noise before a lead byte.
    QCOMPARE(feed(adapter, {104, 5, 3, 104}), Replies{SimulatedAdapter::replyTo(3, 104)});
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SimulatedAdapterTest)
#include "simulated_adapter_test.moc"
