// SPDX-License-Identifier: GPL-3.0-or-later
// The order of every call a capture makes, against a recording serial
// component: clears, the stale-input discard, the request with its pauses,
// the reads, the factor labels, all inside the busy indicator.
#include <QTest>

#include "tests/acquisition/capture_table.h"
#include "tests/support/recording_serial_port.h"

using namespace capturetests;
using Calls = std::vector<std::string>;

// Runs once for each row of the shared capture table, with no terminal and no real pauses
// involved.
class CaptureSequenceTest : public QObject {
    Q_OBJECT

private slots:
    void callOrder_data() { addCaptureRows(); }
    void callOrder();
};

void CaptureSequenceTest::callOrder()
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

    CaptureWindowStandIn standIn(storedFactor);
    testsupport::RecordingSerialPort port(&standIn.log);
    std::vector<int> reply;
    // Gives 0, 255, 6, 9 and so on; for 62 bytes the last value is 183, so all of them fit a byte.
    for (int i = 0; i < replyBytes; ++i)
        reply.push_back(i == 1 ? 255 : 3 * i);
    port.queueReplies(std::vector<std::int16_t>(reply.begin(), reply.end()));

    runAsWindow(standIn, port, capture, barValue);

    // Spelled out because std::to_string on a double would give "10.000000".
    const std::string pauseText = pause == 10 ? "10" : "5";
    Calls expected{"beginBusy"};
    // A list the capture does not use must keep its entries, so no clear is expected for it.
    if (list1Share != Share::Untouched)
        expected.push_back("List1.removeAllEntries");
    if (list2Share != Share::Untouched)
        expected.push_back("List2.removeAllEntries");
    // The discard stands before the lead byte; after the request it could throw away the start of
    // the reply.
    for (const std::string& call : {std::string("discardInput"), std::string("SENDBYTE 5"), "DELAY " + pauseText,
                                    "SENDBYTE " + std::to_string(factorByte), "DELAY " + pauseText,
                                    "SENDBYTE " + std::to_string(command)})
        expected.push_back(call);
    // One unbroken run of reads: no label is set until the last byte is in.
    expected.insert(expected.end(), std::size_t(replyBytes), "READBYTE");
    // The table uses "old" for a label the capture leaves alone, so no setText may appear then.
    if (label12 != "old")
        expected.push_back("Label12.setText " + label12.toStdString());
    if (label13 != "old")
        expected.push_back("Label13.setText " + label13.toStdString());
    expected.push_back("endBusy");

    // Compares the whole log, so an extra call fails the test just as a missing or misplaced one
    // does.
    QCOMPARE(standIn.log.entries(), expected);
    QCOMPARE(standIn.list1Box.entries(), expectedEntries(list1Share, reply));
    QCOMPARE(standIn.list2Box.entries(), expectedEntries(list2Share, reply));
    QCOMPARE(standIn.sampleCount, double(replyBytes));
    QCOMPARE(standIn.factor, double(factorByte));
    QCOMPARE(standIn.label12.text(), label12.toStdString());
    QCOMPARE(standIn.label13.text(), label13.toStdString());
    QCOMPARE(standIn.busy.begins(), 1);
    QCOMPARE(standIn.busy.ends(), 1);
}

QTEST_GUILESS_MAIN(CaptureSequenceTest)
#include "capture_sequence_test.moc"
