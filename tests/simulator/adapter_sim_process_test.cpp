// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter-sim program as a script or a user runs it: started as a
// process, reached through the real serial component at its pty, closed and
// reopened, and ended by a signal.
#include <QProcess>
#include <QTest>

#include <csignal>

#include "acquisition/posix_serial_port.h"
#include "simulator/simulated_adapter.h"
#include "tests/acquisition/capture_table.h"

using namespace capturetests;
using simulator::SimulatedAdapter;

namespace {

constexpr int kStartMs = 5000;
constexpr int kEndMs = 5000;
constexpr std::chrono::milliseconds kClosedWhile{50};

// As a QStringList, so that a failing compare names the first wrong entry.
QStringList entriesOf(const std::vector<std::uint8_t>& reply, std::size_t first, std::size_t step)
{
    QStringList entries;
    for (std::size_t i = first; i < reply.size(); i += step)
        entries << QString::fromStdString(acquisition::NumberToText(reply[i]));
    return entries;
}

QStringList entriesOf(const testsupport::FakeListBox& box)
{
    QStringList entries;
    for (const std::string& entry : box.entries())
        entries << QString::fromStdString(entry);
    return entries;
}

// Reads the first line the program prints, which must be the port path alone.
QString readPortLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kStartMs))
            return {};
    }
    return QString::fromLocal8Bit(process.readLine()).chopped(1);
}

} // namespace

class AdapterSimProcessTest : public QObject {
    Q_OBJECT

private slots:
    void helpExitsWithUsage();
    void servesCapturesAcrossReopenAndEndsOnSignal_data();
    void servesCapturesAcrossReopenAndEndsOnSignal();
};

void AdapterSimProcessTest::helpExitsWithUsage()
{
    QProcess process;
    process.start(ADAPTER_SIM_PATH, {"--help"});
    QVERIFY(process.waitForFinished(kEndMs));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().startsWith("Usage: adapter-sim"));
}

void AdapterSimProcessTest::servesCapturesAcrossReopenAndEndsOnSignal_data()
{
    QTest::addColumn<int>("stopSignal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void AdapterSimProcessTest::servesCapturesAcrossReopenAndEndsOnSignal()
{
    QFETCH(int, stopSignal);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(ADAPTER_SIM_PATH, {});
    QVERIFY(process.waitForStarted(kStartMs));
    const QString portPath = readPortLine(process);
    QVERIFY2(portPath.startsWith("/dev/pts/"), qPrintable(portPath));
    const std::string modeText = "COM" + portPath.toStdString() + adapter::kLineSettings;

    acquisition::PosixSerialPort port;
    QCOMPARE(port.OPENCOM(modeText), std::int16_t(1));
    port.TIMEINIT();
    port.TIMEOUTS(adapter::kReadTimeout);

    CaptureWindowStandIn analyser;
    runAsWindow(analyser, port, acquisition::captures::kAnalyserPb3Pb4, 31);
    const std::vector<std::uint8_t> pairs = SimulatedAdapter::replyTo(31, adapter::kCommandPb3Pb4);
    QCOMPARE(entriesOf(analyser.list1Box), entriesOf(pairs, 0, 2));
    QCOMPARE(entriesOf(analyser.list2Box), entriesOf(pairs, 1, 2));

    // Closed in the middle of a reply: the adapter must give up that reply
    // and answer the next program that opens the port.
    port.discardInput();
    for (const std::int16_t byte : {adapter::kLeadByte, std::int16_t(4), adapter::kCommandPb4})
        port.SENDBYTE(byte);
    QVERIFY(port.READBYTE() >= 0);
    port.CLOSECOM();
    // As long as a user takes between the two buttons, at the least: the
    // adapter looks for the hang-up once a byte.
    QTest::qSleep(kClosedWhile.count());

    QCOMPARE(port.OPENCOM(modeText), std::int16_t(1));
    port.TIMEOUTS(adapter::kReadTimeout);
    CaptureWindowStandIn scope(3);
    runAsWindow(scope, port, acquisition::captures::kScopeAdc2, -1);
    QCOMPARE(entriesOf(scope.list1Box), entriesOf(SimulatedAdapter::replyTo(3, adapter::kCommandAdc2), 0, 1));
    port.CLOSECOM();

    // Nothing but the first line goes to standard output.
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QCOMPARE(::kill(pid_t(process.processId()), stopSignal), 0);
    QVERIFY(process.waitForFinished(kEndMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(AdapterSimProcessTest)
#include "adapter_sim_process_test.moc"
