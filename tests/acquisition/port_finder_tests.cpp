// SPDX-License-Identifier: GPL-3.0-or-later
// The port finder against a made-up /dev and /sys in a temporary folder. The
// device entries are regular files: the finder must list them without ever
// opening one.
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "acquisition/port_finder.h"

namespace fs = std::filesystem;
using acquisition::FoundPort;

namespace QTest {
// QCOMPARE picks up this specialisation, so a failed comparison prints both fields of a port.
template <>
char* toString(const FoundPort& port)
{
    // QTest releases the returned text with delete[], so it has to be a copy made with new[],
    // which qstrdup provides.
    return qstrdup(("{" + port.textToType + " | " + port.description + "}").c_str());
}
} // namespace QTest

namespace {

// A fake machine: dev() and sys() stand for /dev and /sys.
class FakeMachine {
public:
    // Only the two folders that the finder starts from are made here. Deeper ones appear when
    // writeFile() or link() needs them.
    FakeMachine()
    {
        QVERIFY(folder_.isValid());
        root_ = fs::path(folder_.path().toStdString());
        fs::create_directories(dev());
        fs::create_directories(sys() / "class" / "tty");
    }

    fs::path dev() const { return root_ / "dev"; }
    fs::path sys() const { return root_ / "sys"; }

    // Missing parent folders are made first, since ofstream cannot create them. The temporary
    // stream closes at the end of its statement, so the content is in the file before the finder
    // runs.
    void writeFile(const fs::path& file, const std::string& content) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }
    // The link's own place comes first here, the reverse of create_symlink. The target is stored
    // as given: a relative one is resolved from the folder holding the link, and it need not
    // exist.
    void link(const fs::path& at, const fs::path& target) const
    {
        fs::create_directories(at.parent_path());
        fs::create_symlink(target, at);
    }
    void addDevice(const std::string& name) const { writeFile(dev() / name, ""); }
    fs::path tty(const std::string& name) const { return sys() / "class" / "tty" / name; }

    // A USB device in sysfs with the given product name; returns its folder.
    fs::path addUsbDevice(const std::string& busName, const std::string& product) const
    {
        const fs::path device = sys() / "devices" / "pci0000:00" / "usb1" / busName;
        // In sysfs a USB device folder has an idVendor file while the interface folders below it
        // do not, so this file marks where the device itself begins.
        writeFile(device / "idVendor", "0403\n");
        // An empty product name leaves the file out altogether instead of writing an empty one.
        if (!product.empty())
            writeFile(device / "product", product + "\n");
        return device;
    }

    // A ttyS port: its /dev entry and its sysfs type (no type file when empty).
    void addUart(const std::string& name, const std::string& type) const
    {
        addDevice(name);
        // The tty folder is made even without a type, so such a port is still known to the fake
        // sysfs.
        fs::create_directories(tty(name));
        if (!type.empty())
            writeFile(tty(name) / "type", type + "\n");
    }

private:
    // Its destructor removes the whole tree, so every FakeMachine starts empty and leaves nothing
    // behind.
    QTemporaryDir folder_;
    fs::path root_;
};

} // namespace

// Most tests build a small tree, pass its two roots to FindSerialPorts and compare the complete
// result, so an unwanted port fails a test as well as a missing one.
class PortFinderTests : public QObject {
    Q_OBJECT

private slots:
    void listsEveryKindInOrder();
    void tellsRealFromPhantomUarts_data();
    void tellsRealFromPhantomUarts();
    void missingTreesGiveNoPorts();
    void toolTipListsTheTextsToType();
    void toolTipWithoutPortsNamesTheCauses();
};

void PortFinderTests::listsEveryKindInOrder()
{
    FakeMachine machine;
    // The last three names must not be listed: "ttyUSB" has no number, "ttyUSBx" has a letter in
    // its place and "ttySAC0" has another prefix. ttyUSB10 is added before ttyUSB2 because the
    // result must be in numeric order.
    for (const char* name : {"ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyUSB", "ttyUSBx", "ttySAC0"})
        machine.addDevice(name);

    // ttyUSB0 sits on a port below its interface, ttyACM0 on the interface itself.
    const fs::path ftdi = machine.addUsbDevice("1-1", "FT232R USB UART");
    fs::create_directories(ftdi / "1-1:1.0" / "ttyUSB0");
    // The link lies in sys/class/tty/ttyUSB0, so three steps up lead to sys, from where the path
    // goes down to the device.
    machine.link(machine.tty("ttyUSB0") / "device", "../../../devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0");
    const fs::path arduino = machine.addUsbDevice("1-2", "Arduino Uno");
    fs::create_directories(arduino / "1-2:1.0");
    machine.link(machine.tty("ttyACM0") / "device", "../../../devices/pci0000:00/usb1/1-2/1-2:1.0");
    // A USB device without a product name: the hub above it must not lend its own.
    const fs::path plain = machine.addUsbDevice("1-3", "");
    // The folder above gets both a vendor and a product. The search upwards must stop at 1-3, the
    // first folder with an idVendor, so ttyUSB2 is described without any product name.
    machine.writeFile(plain.parent_path() / "idVendor", "1d6b\n");
    machine.writeFile(plain.parent_path() / "product", "xHCI Host Controller\n");
    fs::create_directories(plain / "1-3:1.0" / "ttyUSB2");
    machine.link(machine.tty("ttyUSB2") / "device", "../../../devices/pci0000:00/usb1/1-3/1-3:1.0/ttyUSB2");

    const fs::path byId = machine.dev() / "serial" / "by-id";
    // From dev/serial/by-id two steps up lead to dev. The links cover a relative target, an
    // absolute one and one to ttyUSB7, which does not exist and whose link must therefore be left
    // out.
    machine.link(byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0");
    machine.link(byId / "usb-Arduino_Uno_7563-if00", "../../ttyACM0");
    machine.link(byId / "usb-absolute-if00", machine.dev() / "ttyUSB2");
    machine.link(byId / "usb-unplugged-if00", "../../ttyUSB7");

    // Type 0 means an unknown UART, so ttyS1 must be missing from the result, while types 1 and 4
    // count as real ports.
    machine.addUart("ttyS0", "4");
    machine.addUart("ttyS1", "0");
    machine.addUart("ttyS10", "4");
    machine.addUart("ttyS2", "1");
    // ttyS0 is named here as an active console. It stays in the list, but its description says so.
    machine.writeFile(machine.tty("console") / "active", "tty0 ttyS0\n");

    const std::string dev = machine.dev().string();
    // The groups come in a fixed order: by-id links, ttyUSB, ttyACM, then built-in ports. A
    // built-in port is typed as its number plus one, so ttyS0 is "1" and ttyS10 is "11". ttyUSB10
    // has no device link and so gets no product name.
    const std::vector<FoundPort> expected{
        {dev + "/serial/by-id/usb-Arduino_Uno_7563-if00", "link to " + dev + "/ttyACM0"},
        {dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "link to " + dev + "/ttyUSB0"},
        {dev + "/serial/by-id/usb-absolute-if00", "link to " + dev + "/ttyUSB2"},
        {"ttyUSB0", "USB serial adapter: FT232R USB UART"},
        {"ttyUSB2", "USB serial adapter"},
        {"ttyUSB10", "USB serial adapter"},
        {"ttyACM0", "USB serial device (CDC ACM): Arduino Uno"},
        {"1", "built-in serial port ttyS0, in use as the system console"},
        {"3", "built-in serial port ttyS2"},
        {"11", "built-in serial port ttyS10"},
    };
    const std::vector<FoundPort> found = acquisition::FindSerialPorts(machine.dev(), machine.sys());
    // The sizes are compared first, because QCOMPARE leaves the test on failure and the loop below
    // would otherwise index past a shorter result.
    QCOMPARE(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(found[i], expected[i]);
}

// A readable type decides alone: 0 is a phantom even on a pnp device. Without a usable type the
// device link decides, so pnp is listed, while the platform device or no link at all is not. A
// port without a /dev entry is never listed.
void PortFinderTests::tellsRealFromPhantomUarts_data()
{
    QTest::addColumn<QString>("type");       // empty: no type file
    QTest::addColumn<QString>("deviceLink"); // empty: no device link
    QTest::addColumn<bool>("inDev");
    QTest::addColumn<bool>("listed");

    // No row creates these targets, so both links dangle and the verdict has to come from the path
    // they name.
    const QString platform = "../../../devices/platform/serial8250";
    const QString pnp = "../../../devices/pnp0/00:04";
    QTest::newRow("16550A") << "4" << pnp << true << true;
    QTest::newRow("unknown type on the platform device") << "0" << platform << true << false;
    QTest::newRow("unknown type on a pnp device") << "0" << pnp << true << false;
    QTest::newRow("real type, no /dev entry") << "4" << pnp << false << false;
    QTest::newRow("no type, pnp device") << "" << pnp << true << true;
    QTest::newRow("no type, platform device") << "" << platform << true << false;
    QTest::newRow("no type, no device") << "" << "" << true << false;
    QTest::newRow("unreadable type, pnp device") << "?" << pnp << true << true;
}

void PortFinderTests::tellsRealFromPhantomUarts()
{
    QFETCH(QString, type);
    QFETCH(QString, deviceLink);
    QFETCH(bool, inDev);
    QFETCH(bool, listed);

    FakeMachine machine;
    machine.addUart("ttyS3", type.toStdString());
    if (!deviceLink.isEmpty())
        machine.link(machine.tty("ttyS3") / "device", deviceLink.toStdString());
    // addUart() always makes the /dev entry, so the row without one has to remove it again.
    if (!inDev)
        fs::remove(machine.dev() / "ttyS3");

    const std::vector<FoundPort> found = acquisition::FindSerialPorts(machine.dev(), machine.sys());
    if (listed)
        QCOMPARE(found, (std::vector<FoundPort>{{"4", "built-in serial port ttyS3"}}));
    else
        QCOMPARE(found, std::vector<FoundPort>{});
}

void PortFinderTests::missingTreesGiveNoPorts()
{
    QTemporaryDir folder;
    // This folder is never made, so both roots are missing. The finder must return an empty list
    // then, although a plain directory_iterator throws on a missing folder.
    const fs::path nowhere = fs::path(folder.path().toStdString()) / "missing";
    QCOMPARE(acquisition::FindSerialPorts(nowhere / "dev", nowhere / "sys"), std::vector<FoundPort>{});
}

void PortFinderTests::toolTipListsTheTextsToType()
{
    // Each port takes one line: two blanks, the text to type, two more blanks and the description
    // in parentheses. The last line has no line break after it.
    const std::string text = acquisition::PortListToolTip({
        {"/dev/serial/by-id/usb-FTDI-if00-port0", "link to /dev/ttyUSB0"},
        {"ttyUSB0", "USB serial adapter"},
        {"1", "built-in serial port ttyS0"},
    });
    QCOMPARE(QString::fromStdString(text),
             QString("Serial ports on this computer (type one into the box):\n"
                     "  /dev/serial/by-id/usb-FTDI-if00-port0  (link to /dev/ttyUSB0)\n"
                     "  ttyUSB0  (USB serial adapter)\n"
                     "  1  (built-in serial port ttyS0)"));
}

void PortFinderTests::toolTipWithoutPortsNamesTheCauses()
{
    FakeMachine machine;
    machine.addUart("ttyS0", "0"); // a phantom alone is no port
    const QString text = QString::fromStdString(
        acquisition::PortListToolTip(acquisition::FindSerialPorts(machine.dev(), machine.sys())));
    // Only the first line and two key phrases are fixed, which leaves the rest of the wording
    // free. On failure QVERIFY2 prints the whole text.
    QVERIFY2(text.startsWith("No serial port found.\n"), qPrintable(text));
    QVERIFY2(text.contains("plugged in"), qPrintable(text));
    QVERIFY2(text.contains("dialout group"), qPrintable(text));
}

QTEST_GUILESS_MAIN(PortFinderTests)
#include "port_finder_tests.moc"
