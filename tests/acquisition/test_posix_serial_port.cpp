// SPDX-License-Identifier: GPL-3.0-or-later
// The termios port over real ptys: line set-up, bytes both ways, time-outs,
// hang-up, reopening and exclusive access.
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include "acquisition/posix_serial_port.h"
#include "tests/support/pty_pair.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The longest wait for bytes that are expected to arrive; a passing test normally takes far less.
constexpr auto kByteTimeout = 2000ms;
// "At once": far below the time-out that is set, with room for a loaded machine.
constexpr auto kAtOnce = 200ms;
// Ten times kAtOnce, so a call that waits for the set time-out by mistake cannot pass as
// immediate.
constexpr std::int16_t kLongTimeoutMs = 2000;

// For a pty at /dev/pts/7 the default result is "COM/dev/pts/7:9600,N,8,1". Tests that need other
// or faulty settings pass their own.
std::string modeTextFor(const testsupport::PtyPair& pty, const char* settings = "9600,N,8,1")
{
    return "COM" + pty.slavePath() + ":" + settings;
}

// Uses a steady clock, so setting the system time cannot distort the result. The return value of
// the call is dropped, so callers bring results out through captured references or check them
// inside the lambda.
template <typename Call>
Clock::duration timed(Call call)
{
    const auto start = Clock::now();
    call();
    return Clock::now() - start;
}

// Rounds down to whole milliseconds and is used for failure messages only; the limits are compared
// with the unrounded duration.
std::int64_t inMs(Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// A port whose folders are an empty temporary tree, so no port text of these
// tests can lead to a device of this machine.
class TestPort {
public:
    // The initialiser of port_ reads the path of dir_, so dir_ must stay declared first.
    // Destruction runs the other way round: the port goes before its folder is removed.
    TestPort() : port_(fs(dir_.path()), fs(dir_.path()) / "sys") {}
    acquisition::PosixSerialPort* operator->() { return &port_; }

private:
    static std::filesystem::path fs(const QString& path) { return path.toStdString(); }
    QTemporaryDir dir_;
    acquisition::PosixSerialPort port_;
};

// An empty handler is enough: it replaces the default action of SIGALRM, which would end the
// process, and its return interrupts the sleep.
void onAlarm(int) {}

} // namespace

// Each test builds its own ptys and ports, so no line state passes from one test to the next. Only
// delaySurvivesASignal touches something process-wide, the SIGALRM handler, and puts it back.
class PosixSerialPortTest : public QObject {
    Q_OBJECT

private slots:
    void settingsToTermios_data();
    void settingsToTermios();
    void openSetsThePty();
    void bytesBothWays();
    void timeoutHonoured();
    void timeinitRestoresTheDefault();
    void noPortReturnsAtOnce();
    void hangUpReadsMinusOneAtOnce();
    void reopensAfterClose();
    void busyPortRefused();
    void openWhileOpenClosesTheEarlierPort();
    void failedOpenWhileOpenLeavesNoPort();
    void discardInputDropsWaitingBytes();
    void delayPauses_data();
    void delayPauses();
    void delaySurvivesASignal();
};

void PosixSerialPortTest::settingsToTermios_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("hardwareBits"); // CSIZE, PARENB, PARODD, CSTOPB

    using acquisition::Parity;
    QTest::newRow("8N1 9600") << 9600 << int(Parity::None) << 8 << 1 << int(B9600) << int(CS8);
    // Even parity is PARENB alone; odd parity, in the next row, needs PARODD as well.
    QTest::newRow("7E2 19200") << 19200 << int(Parity::Even) << 7 << 2 << int(B19200) << int(CS7 | PARENB | CSTOPB);
    QTest::newRow("8O1 115200") << 115200 << int(Parity::Odd) << 8 << 1 << int(B115200) << int(CS8 | PARENB | PARODD);
    QTest::newRow("7N1 110") << 110 << int(Parity::None) << 7 << 1 << int(B110) << int(CS7);
}

void PosixSerialPortTest::settingsToTermios()
{
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(int, speed);
    QFETCH(int, hardwareBits);

    // Start from a cooked line with flow control and the opposite settings,
    // as a port may be left by an earlier program.
    termios line{};
    line.c_iflag = ICRNL | IXON;
    line.c_oflag = OPOST | ONLCR;
    line.c_lflag = ICANON | ECHO | ISIG;
    // CSTOPB starts as the reverse of what the row wants: set for 8N1, where it must be cleared,
    // and clear for 7E2, where it must be set. CS5 is the size of no row, so the size has to be
    // replaced, and PARODD has to go unless parity is odd.
    line.c_cflag = CS5 | PARODD | CRTSCTS | (stopBits == 1 ? CSTOPB : 0) | (parity == 0 ? PARENB : 0);
    // With these two values a read gives up after half a second with no byte; the test expects
    // them to become 1 and 0, a read that waits for at least one byte.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 5;
    QVERIFY(acquisition::applyLineSettings(
        line, {baud, acquisition::Parity(parity), dataBits, stopBits}));

    QCOMPARE(int(cfgetospeed(&line)), speed);
    QCOMPARE(int(cfgetispeed(&line)), speed);
    // The mask covers the whole group of bits, so a leftover from the starting line fails as
    // surely as a missing bit.
    QCOMPARE(int(line.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)), hardwareBits);
    // CRTSCTS is in the mask but not in the expected value: hardware flow control must be switched
    // off, while CLOCAL and CREAD must be on.
    QCOMPARE(line.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t(CLOCAL | CREAD));
    // ICRNL would turn a received 13 into 10, and IXON would take 17 and 19 as flow control and
    // not deliver them.
    QCOMPARE(line.c_iflag & (ICRNL | IXON), tcflag_t(0));
    // ONLCR acts only while OPOST is on, so checking OPOST is enough.
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(int(line.c_cc[VMIN]), 1);
    QCOMPARE(int(line.c_cc[VTIME]), 0);
}

void PosixSerialPortTest::openSetsThePty()
{
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty, "19200,N,8,2")), std::int16_t(1));

    // The master reports the program side's settings. A pty keeps speed and
    // stop bits but always forces 8 bits without parity, so those are
    // checked on the termios above instead.
    termios line{};
    QCOMPARE(::tcgetattr(pty.masterFd(), &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B19200));
    QVERIFY(line.c_cflag & CSTOPB);
    QCOMPARE(line.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(int(line.c_cc[VMIN]), 1);
    QCOMPARE(int(line.c_cc[VTIME]), 0);

    // Opens the same pty again without closing it first. This works only if the port lets go of
    // its own exclusive hold, and the old speed and second stop bit must not survive.
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    QCOMPARE(::tcgetattr(pty.masterFd(), &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(line.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
}

void PosixSerialPortTest::bytesBothWays()
{
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    port->TIMEOUTS(kLongTimeoutMs);

    // Bytes a cooked line would change: CR, NL, ^C, ^D, DEL, 255.
    const Bytes sent{5, 13, 10, 3, 4, 127, 255, 0};
    for (const auto byte : sent)
        port->SENDBYTE(byte);
    // Compares the whole sequence, so a byte that was changed, lost, doubled or moved fails the
    // test.
    QCOMPARE(pty.read(sent.size(), kByteTimeout), sent);

    // Adds 17 and 19, the XON and XOFF characters, which software flow control would swallow on
    // the way in.
    const Bytes reply{0, 13, 10, 3, 17, 19, 37, 255};
    pty.write(reply);
    Bytes received;
    for (std::size_t i = 0; i < reply.size(); ++i)
        received.push_back(static_cast<std::uint8_t>(port->READBYTE()));
    QCOMPARE(received, reply);
}

void PosixSerialPortTest::timeoutHonoured()
{
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    port->TIMEOUTS(300);

    // Starts at 0 so that the -1 checked below can only come from READBYTE.
    std::int16_t result = 0;
    const auto waited = timed([&] { result = port->READBYTE(); });
    QCOMPARE(result, std::int16_t(-1));
    // The set time is 300 ms. The lower limit leaves 50 ms for timer rounding, and the upper one
    // is wide enough for a loaded machine.
    QVERIFY2(waited >= 250ms && waited <= 2s, qPrintable(QString::number(inMs(waited)) + " ms"));
}

void PosixSerialPortTest::timeinitRestoresTheDefault()
{
    // Ties the lower limit below to the constant: if the default were made shorter than 250 ms,
    // the build would stop here.
    static_assert(acquisition::PosixSerialPort::kDefaultReadTimeout >= 250ms);
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    // Sets a time-out far below the default, so a TIMEINIT without effect would end the read after
    // about 10 ms and miss the lower limit.
    port->TIMEOUTS(10);
    port->TIMEINIT();

    // A failing QCOMPARE returns only from the lambda, which must therefore return void; Qt still
    // records the failure, and the test goes on.
    const auto waited = timed([&] { QCOMPARE(port->READBYTE(), std::int16_t(-1)); });
    QVERIFY2(waited >= 250ms && waited <= 2s, qPrintable(QString::number(inMs(waited)) + " ms"));
}

void PosixSerialPortTest::noPortReturnsAtOnce()
{
    TestPort port;
    // The long time-out is set so that a READBYTE that waits without a port would take 2000 ms and
    // break the 200 ms limit.
    port->TIMEOUTS(kLongTimeoutMs);
    const auto waited = timed([&] {
        // None of these may wait, fail loudly or crash without a port.
        port->RTS(1);
        port->DTR(1);
        port->SENDBYTE(5);
        port->discardInput();
        port->CLOSECOM();
        QCOMPARE(port->READBYTE(), std::int16_t(-1));
    });
    QVERIFY2(waited < kAtOnce, qPrintable(QString::number(inMs(waited)) + " ms"));
}

void PosixSerialPortTest::hangUpReadsMinusOneAtOnce()
{
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    port->TIMEOUTS(kLongTimeoutMs);
    port->RTS(1); // no modem lines on a pty: ignored
    port->DTR(1);
    // One byte read successfully first shows that the line worked and that the -1 below comes from
    // the hang-up.
    pty.write({42});
    QCOMPARE(port->READBYTE(), std::int16_t(42));

    pty.hangUp();
    // One measurement covers both reads and the calls between them, so a wait in any of them
    // exceeds the limit.
    const auto waited = timed([&] {
        QCOMPARE(port->READBYTE(), std::int16_t(-1));
        port->SENDBYTE(5);
        port->discardInput();
        QCOMPARE(port->READBYTE(), std::int16_t(-1)); // and from then on
    });
    QVERIFY2(waited < kAtOnce, qPrintable(QString::number(inMs(waited)) + " ms"));
}

void PosixSerialPortTest::reopensAfterClose()
{
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    port->CLOSECOM();
    port->CLOSECOM(); // a second close is harmless
    QCOMPARE(port->READBYTE(), std::int16_t(-1));

    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    port->TIMEOUTS(kLongTimeoutMs);
    port->SENDBYTE(100);
    QCOMPARE(pty.read(1, kByteTimeout), Bytes{100});
    pty.write({7});
    QCOMPARE(port->READBYTE(), std::int16_t(7));

    // A hung-up line is forgotten once another port is opened.
    pty.hangUp();
    QCOMPARE(port->READBYTE(), std::int16_t(-1));
    // A new pty stands for the device plugged in again. The byte read from it shows that the
    // hang-up state belonged to the old line and not to the port object.
    testsupport::PtyPair replugged;
    QCOMPARE(port->OPENCOM(modeTextFor(replugged)), std::int16_t(1));
    replugged.write({8});
    QCOMPARE(port->READBYTE(), std::int16_t(8));
}

void PosixSerialPortTest::busyPortRefused()
{
    testsupport::PtyPair pty;
    TestPort first;
    TestPort second;
    QCOMPARE(first->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    QCOMPARE(second->OPENCOM(modeTextFor(pty)), std::int16_t(0));

    // The refused open left the first port working, and wrote nothing.
    first->TIMEOUTS(kLongTimeoutMs);
    second->SENDBYTE(99);
    first->SENDBYTE(104);
    // Asks for two bytes though one is expected: a stray 99 from the refused port would show up
    // here. Since the second byte never comes, the wait is kept to 100 ms.
    QCOMPARE(pty.read(2, 100ms), Bytes{104});
    pty.write({9});
    QCOMPARE(first->READBYTE(), std::int16_t(9));

    // Nothing stale once the first lets go.
    first->CLOSECOM();
    QCOMPARE(second->OPENCOM(modeTextFor(pty)), std::int16_t(1));
}

void PosixSerialPortTest::openWhileOpenClosesTheEarlierPort()
{
    testsupport::PtyPair earlier, later;
    TestPort port;
    TestPort other;
    QCOMPARE(port->OPENCOM(modeTextFor(earlier)), std::int16_t(1));
    QCOMPARE(port->OPENCOM(modeTextFor(later)), std::int16_t(1));
    // The earlier pty can be opened by another port only if the first one has given up its
    // exclusive hold.
    QCOMPARE(other->OPENCOM(modeTextFor(earlier)), std::int16_t(1)); // released

    port->SENDBYTE(101);
    QCOMPARE(later.read(1, kByteTimeout), Bytes{101});
    // Nothing is expected here, so the full wait always passes; hence the short 50 ms.
    QVERIFY(earlier.read(1, 50ms).empty());
}

void PosixSerialPortTest::failedOpenWhileOpenLeavesNoPort()
{
    testsupport::PtyPair pty;
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    // Nine data bits make the mode text malformed. Even so, the port opened before must be closed,
    // not kept.
    QCOMPARE(port->OPENCOM(modeTextFor(pty, "9600,N,9,1")), std::int16_t(0));

    port->TIMEOUTS(kLongTimeoutMs);
    // The byte waits on the old line, so a port that was still attached would return 1 and not -1.
    pty.write({1});
    const auto waited = timed([&] { QCOMPARE(port->READBYTE(), std::int16_t(-1)); });
    QVERIFY(waited < kAtOnce);
    TestPort other;
    QCOMPARE(other->OPENCOM(modeTextFor(pty)), std::int16_t(1));
}

void PosixSerialPortTest::discardInputDropsWaitingBytes()
{
    testsupport::PtyPair pty;
    // A second descriptor of the program side, to see when the stale bytes
    // have come through the pty (opened before the port takes it exclusively).
    const int watcher = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(watcher >= 0);
    TestPort port;
    QCOMPARE(port->OPENCOM(modeTextFor(pty)), std::int16_t(1));
    port->TIMEOUTS(kLongTimeoutMs);

    const Bytes stale{11, 12, 13};
    pty.write(stale);
    int waiting = 0;
    const auto deadline = Clock::now() + kByteTimeout;
    // FIONREAD tells how many bytes wait without taking them. The loop ends when all three are
    // there, when the ioctl fails or after two seconds; the check after it tells these cases
    // apart.
    while (::ioctl(watcher, FIONREAD, &waiting) == 0 && waiting < int(stale.size()) && Clock::now() < deadline)
        QTest::qSleep(1);
    ::close(watcher);
    QCOMPARE(waiting, int(stale.size()));

    port->discardInput();
    pty.write({77});
    // A byte left over from the stale three would be read first, so getting 77 shows that all of
    // them were dropped.
    QCOMPARE(port->READBYTE(), std::int16_t(77));
}

void PosixSerialPortTest::delayPauses_data()
{
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");

    QTest::newRow("adapter pause") << 10.0 << 10 << 2000;
    // The limits are whole milliseconds, so a pause of 2.5 ms is checked against 2.
    QTest::newRow("fraction") << 2.5 << 2 << 2000;
    QTest::newRow("zero") << 0.0 << 0 << int(kAtOnce.count());
    QTest::newRow("negative") << -5.0 << 0 << int(kAtOnce.count());
    // NaN makes every ordered comparison false, so a test for "not positive" written as x <= 0
    // would let it through; it is expected to pause no longer than zero does.
    QTest::newRow("NaN") << std::nan("") << 0 << int(kAtOnce.count());
}

void PosixSerialPortTest::delayPauses()
{
    QFETCH(double, milliseconds);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);

    TestPort port; // no port open: DELAY pauses all the same
    const auto waited = timed([&] { port->DELAY(milliseconds); });
    QVERIFY2(waited >= std::chrono::milliseconds(atLeastMs) && waited <= std::chrono::milliseconds(atMostMs),
             qPrintable(QString::number(inMs(waited)) + " ms"));
}

void PosixSerialPortTest::delaySurvivesASignal()
{
    struct sigaction handler {};
    handler.sa_handler = onAlarm; // no SA_RESTART: the sleep sees EINTR
    struct sigaction previous {};
    QCOMPARE(::sigaction(SIGALRM, &handler, &previous), 0);
    itimerval alarm{};
    // Fires once, as the repeat interval stays zero, after 5000 microseconds, well inside the 50
    // ms pause.
    alarm.it_value.tv_usec = 5000;
    QCOMPARE(::setitimer(ITIMER_REAL, &alarm, nullptr), 0);

    TestPort port;
    const auto waited = timed([&] { port->DELAY(50); });
    ::sigaction(SIGALRM, &previous, nullptr);
    // A sleep that ended at the signal would give about 5 ms. The full 50 ms are reached only if
    // the remaining time is slept as well.
    QVERIFY2(waited >= 50ms && waited <= 2s, qPrintable(QString::number(inMs(waited)) + " ms"));
}

QTEST_GUILESS_MAIN(PosixSerialPortTest)
#include "test_posix_serial_port.moc"
