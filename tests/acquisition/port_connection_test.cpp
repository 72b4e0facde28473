// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "acquisition/port_connection.h"
#include "tests/support/fake_controls.h"
#include "tests/support/recording_serial_port.h"

using acquisition::PortConnection;
using testsupport::CallLog;
using testsupport::FakeText;
using testsupport::RecordingMessageBox;
using testsupport::RecordingSerialPort;
using Calls = std::vector<std::string>;

namespace {

// One window's worth of port controls, all logging into one shared record.
struct PortWindow {
    // Members are initialised in the order they are declared, not in the order of this list. The
    // log therefore comes first, because the port, the label and the message box take its address,
    // and the connection comes last, because it is built from the port, the two texts, the message
    // box and both numbers.
    explicit PortWindow(std::string portText, std::string programName = "Quillet")
        : portBox(std::move(portText)),
          connection(port, {portBox, statusLabel, messages, std::move(programName)}, sampleCount, openResult)
    {
    }

    CallLog log;
    RecordingSerialPort port{&log};
    FakeText portBox;
    FakeText statusLabel{"", "Label1", &log};
    RecordingMessageBox messages{&log};
    // Both numbers start at values that the tested calls do not produce. A later 0 or 1 thus
    // proves that open() or close() wrote it.
    double sampleCount = 17;
    double openResult = -5;
    PortConnection connection;
};

} // namespace

// Each test drives one PortWindow and mostly compares the whole log, so an extra, missing or
// reordered call fails as surely as a wrong text.
class PortConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void loadShowsClosedAndSwitchesRtsOn();
    void open_data();
    void open();
    void failedOpen_data();
    void failedOpen();
    void failedReopenAfterSuccessShowsClosed();
    void closeTwice();
    void unloadClosesOnce();
};

void PortConnectionTest::loadShowsClosedAndSwitchesRtsOn()
{
    PortWindow window("1");
    window.connection.load();
    // The label is written before RTS is switched on, and no OPENCOM appears, so loading leaves
    // the port closed. The parentheses around the list keep the preprocessor from splitting the
    // macro's arguments at the comma.
    QCOMPARE(window.log.entries(), (Calls{"Label1.setText geschlossen", "RTS 1"}));
    QCOMPARE(window.statusLabel.text(), std::string("geschlossen"));
}

// The text goes between "COM" and ":9600,N,8,1" without trimming or checking: " 3 " gives "COM 3
// :9600,N,8,1", and an empty box gives "COM:9600,N,8,1".
void PortConnectionTest::open_data()
{
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("modeText");
    QTest::newRow("initial text") << "1" << "COM1:9600,N,8,1";
    QTest::newRow("two digits") << "12" << "COM12:9600,N,8,1";
    QTest::newRow("empty box") << "" << "COM:9600,N,8,1";
    QTest::newRow("blanks kept") << " 3 " << "COM 3 :9600,N,8,1";
    QTest::newRow("device path") << "/dev/pts/4" << "COM/dev/pts/4:9600,N,8,1";
}

void PortConnectionTest::open()
{
    QFETCH(QString, portText);
    QFETCH(QString, modeText);
    PortWindow window(portText.toStdString());
    // A result of 1 counts as success, so open() shows "geöffnet" and raises no message.
    window.port.setOpenResult(1);

    window.connection.open();

    const Calls expected{"OPENCOM " + modeText.toStdString(), "Label1.setText geöffnet", "TIMEINIT",
                         "TIMEOUTS 300", "RTS 1", "DTR 1"};
    QCOMPARE(window.log.entries(), expected);
    QCOMPARE(window.statusLabel.text(), std::string("geöffnet"));
    QVERIFY(window.messages.shown().empty());
    QCOMPARE(window.sampleCount, 0.0);
    QCOMPARE(window.openResult, 1.0);
    // The static helper must build the same text that OPENCOM received above.
    QCOMPARE(QString::fromStdString(PortConnection::modeTextFor(portText.toStdString())), modeText);
}

// The program name must reach the title of the message box, so two different names are tried.
void PortConnectionTest::failedOpen_data()
{
    QTest::addColumn<QString>("programName");
    QTest::newRow("analyser") << "Quillet";
    QTest::newRow("scope") << "Vanterm";
}

void PortConnectionTest::failedOpen()
{
    QFETCH(QString, programName);
    PortWindow window("1", programName.toStdString());
    window.port.setOpenResult(0);

    window.connection.open();

    // The set-up calls come only after the message box was closed.
    const Calls expected{"OPENCOM COM1:9600,N,8,1", "Label1.setText geschlossen",
                         "showMessage " + programName.toStdString() + ": Schnittstelle nicht verfügbar",
                         "TIMEINIT", "TIMEOUTS 300", "RTS 1", "DTR 1"};
    // A failed open still runs the whole set-up sequence; only the label text and the message
    // differ from a successful one.
    QCOMPARE(window.log.entries(), expected);
    QCOMPARE(window.messages.shown().size(), std::size_t(1));
    QCOMPARE(window.messages.shown()[0].title, programName.toStdString());
    QCOMPARE(window.messages.shown()[0].text, std::string("Schnittstelle nicht verfügbar"));
    QCOMPARE(window.statusLabel.text(), std::string("geschlossen"));
    QCOMPARE(window.openResult, 0.0);
    QCOMPARE(window.sampleCount, 0.0);
}

void PortConnectionTest::failedReopenAfterSuccessShowsClosed()
{
    // OPENCOM drops the open port before it fails, so the label must follow.
    PortWindow window("1");
    // No result is set here, so this first open relies on the fake port succeeding by default.
    window.connection.open();
    QCOMPARE(window.statusLabel.text(), std::string("geöffnet"));
    window.port.setOpenResult(0);
    window.connection.open();
    QCOMPARE(window.statusLabel.text(), std::string("geschlossen"));
    // One message in total means that the successful open showed none.
    QCOMPARE(window.messages.shown().size(), std::size_t(1));
}

void PortConnectionTest::closeTwice()
{
    PortWindow window("1");
    window.connection.close();
    QCOMPARE(window.statusLabel.text(), std::string("geschlossen"));
    QCOMPARE(window.sampleCount, 0.0);
    // The first close already left 0 here, so a new value is needed to show that the second close
    // resets the count again.
    window.sampleCount = 4;
    window.connection.close();
    QCOMPARE(window.sampleCount, 0.0);
    // The second close is not skipped: it reaches the port and rewrites the label just like the
    // first.
    QCOMPARE(window.log.entries(), (Calls{"CLOSECOM", "Label1.setText geschlossen", "CLOSECOM",
                                          "Label1.setText geschlossen"}));
}

void PortConnectionTest::unloadClosesOnce()
{
    PortWindow window("1");
    window.connection.load();
    // This drops the label and RTS entries made by load(), leaving only what unload() does.
    window.log.clear();
    window.connection.unload();
    QCOMPARE(window.log.entries(), Calls{"CLOSECOM"});
    // The log shows that unload() wrote no label, so this text is still the one from load().
    QCOMPARE(window.statusLabel.text(), std::string("geschlossen"));
}

QTEST_GUILESS_MAIN(PortConnectionTest)
#include "port_connection_test.moc"
