// SPDX-License-Identifier: GPL-3.0-or-later
// The console check works on device numbers only: every case here stats or
// makes up a number, and no console is ever opened.
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

#include "acquisition/console_guard.h"
#include "acquisition/posix_serial_port.h"
#include "tests/support/pty_pair.h"

using acquisition::SystemFolders;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(dev_t)

namespace {

// The result is st_rdev, the device a node stands for, and not st_dev, the file system it lies on.
// stat follows links, so a link to a pty gives the number of the pty. A path that cannot be read
// gives 0.
dev_t deviceNumberOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_rdev;
}

// This is the format of a sysfs "dev" file: makedev(4, 64) becomes "4:64" and a line break.
std::string sysfsNumber(dev_t device)
{
    return std::to_string(major(device)) + ":" + std::to_string(minor(device)) + "\n";
}

// A fake device folder and sys tree whose active console list names ptys,
// so the check can be exercised on device numbers the test controls.
class FakeSystem {
public:
    // The proc folder is only named, not made, so a test that does not fill it has no controlling
    // terminal. The console folder has no "active" file until setActive() writes one.
    FakeSystem()
    {
        root_ = fs::path(dir_.path().toStdString());
        folders_ = {root_ / "dev", root_ / "sys", root_ / "proc"};
        fs::create_directories(folders_.deviceDir);
        fs::create_directories(folders_.sysDir / "class" / "tty" / "console");
    }

    const SystemFolders& folders() const { return folders_; }

    // The link gives a made-up console name the device number of a real pty, which needs no rights
    // to create device nodes.
    void linkDevice(const std::string& name, const fs::path& target)
    {
        fs::create_symlink(target, folders_.deviceDir / name);
    }
    // This is the second way to give a name a number: through sysfs alone, with no entry in the
    // device folder.
    void describeInSysfs(const std::string& name, dev_t device)
    {
        fs::create_directories(folders_.sysDir / "class" / "tty" / name);
        std::ofstream(folders_.sysDir / "class" / "tty" / name / "dev") << sysfsNumber(device);
    }
    void setActive(const std::string& names)
    {
        std::ofstream(folders_.sysDir / "class" / "tty" / "console" / "active") << names << "\n";
    }

private:
    QTemporaryDir dir_;
    fs::path root_;
    SystemFolders folders_;
};

} // namespace

// Most tests put a FakeSystem in place of the real folders, so the result does not depend on the
// consoles of the machine running them. Two tests use the real folders on purpose.
class ConsoleGuardTest : public QObject {
    Q_OBJECT

private slots:
    void fixedConsoleNumbers_data();
    void fixedConsoleNumbers();
    void activeConsolesFromSysTree();
    void consoleNodeOfTheDeviceFolder();
    void controllingTerminalByItsRealName();
    void realControllingTtyAndConsoleRefused_data();
    void realControllingTtyAndConsoleRefused();
    void ptyPassesOnThisSystem();
    void portRefusesAConsolePty();
};

// Under major 5 only minors 0 and 1 are consoles. Under major 4 the virtual consoles take minors 0
// to 63, and 64 is already ttyS0, so the rows on both sides of that limit must differ.
void ConsoleGuardTest::fixedConsoleNumbers_data()
{
    QTest::addColumn<dev_t>("device");
    QTest::addColumn<bool>("console");

    QTest::newRow("/dev/tty") << makedev(5, 0) << true;
    QTest::newRow("/dev/console") << makedev(5, 1) << true;
    QTest::newRow("/dev/ptmx") << makedev(5, 2) << false;
    QTest::newRow("tty0") << makedev(4, 0) << true;
    QTest::newRow("tty1") << makedev(4, 1) << true;
    QTest::newRow("tty63") << makedev(4, 63) << true;
    QTest::newRow("ttyS0, not a console here") << makedev(4, 64) << false;
    QTest::newRow("pty") << makedev(136, 3) << false;
    QTest::newRow("ttyUSB0") << makedev(188, 0) << false;
    QTest::newRow("/dev/null") << makedev(1, 3) << false;
}

void ConsoleGuardTest::fixedConsoleNumbers()
{
    QFETCH(dev_t, device);
    QFETCH(bool, console);

    FakeSystem empty; // no active list: only the fixed numbers count
    QCOMPARE(acquisition::isConsoleDevice(device, empty.folders()), console);
}

void ConsoleGuardTest::activeConsolesFromSysTree()
{
    // All four pairs are alive at once, so their device numbers differ. The last one is never
    // named anywhere and shows that an unlisted pty still passes.
    testsupport::PtyPair namedInDev, namedInSysfs, both, notListed;
    FakeSystem fake;
    fake.linkDevice("ttyLINKED", namedInDev.slavePath());
    fake.describeInSysfs("ttyDESCRIBED", deviceNumberOf(namedInSysfs.slavePath()));
    fake.linkDevice("ttyBOTH", both.slavePath());
    fake.describeInSysfs("ttyBOTH", deviceNumberOf(both.slavePath()));
    // 4:64 is no console by its fixed number, so only the active list below can make it one.
    fake.describeInSysfs("ttyS0", makedev(4, 64));
    // Names that must not be taken as paths are skipped, not followed.
    fake.setActive("ttyLINKED ../../etc ttyDESCRIBED ttyBOTH ttyS0 ttyMISSING");
    const auto& folders = fake.folders();

    // The list holds "../../etc" and "ttyMISSING" among the good names. Neither may end the
    // search, since ttyDESCRIBED, ttyBOTH and ttyS0 come after the first of them.
    QVERIFY(acquisition::isConsoleDevice(deviceNumberOf(namedInDev.slavePath()), folders));
    QVERIFY(acquisition::isConsoleDevice(deviceNumberOf(namedInSysfs.slavePath()), folders));
    QVERIFY(acquisition::isConsoleDevice(deviceNumberOf(both.slavePath()), folders));
    QVERIFY(acquisition::isConsoleDevice(makedev(4, 64), folders));
    QVERIFY(!acquisition::isConsoleDevice(deviceNumberOf(notListed.slavePath()), folders));
}

void ConsoleGuardTest::consoleNodeOfTheDeviceFolder()
{
    // In a container /dev/console may be a pty: the node counts, whatever it is.
    testsupport::PtyPair standingIn, other;
    FakeSystem fake;
    // There is no active list here, so the node named "console" is the only thing that can mark
    // this pty.
    fake.linkDevice("console", standingIn.slavePath());

    QVERIFY(acquisition::isConsoleDevice(deviceNumberOf(standingIn.slavePath()), fake.folders()));
    QVERIFY(!acquisition::isConsoleDevice(deviceNumberOf(other.slavePath()), fake.folders()));
}

void ConsoleGuardTest::controllingTerminalByItsRealName()
{
    // The program's own terminal, say /dev/pts/3, typed into the port box.
    testsupport::PtyPair ownTerminal, other;
    FakeSystem fake;
    // As an example of the number built below, device 136:3 gives 3 + 136 * 256 = 34819. With
    // minor 300 the low part is 44 and the remaining 256 moves up by 12 bits, giving 44 + 34816 +
    // 1048576 = 1083436.
    const dev_t device = deviceNumberOf(ownTerminal.slavePath());
    // tty_nr in the kernel's old encoding: minor bits 0-7 and 20-31, major bits 8-19.
    const unsigned long long ttyNumber =
        (minor(device) & 0xffULL) | (static_cast<unsigned long long>(major(device)) << 8)
        | (static_cast<unsigned long long>(minor(device) & ~0xffU) << 12);
    fs::create_directories(fake.folders().procDir / "self");
    // The terminal number is the seventh field, but the program name in parentheses may itself
    // hold blanks and parentheses. Splitting this line at blanks would put the number ninth, so
    // the fields have to be counted from the last closing parenthesis.
    std::ofstream(fake.folders().procDir / "self" / "stat")
        << "4242 (odd (name) x) S 1 4242 4242 " << ttyNumber << " 4242 4194560 0 0\n";

    // The parsed number is checked by itself first, so a failure shows whether the parsing or the
    // console check went wrong.
    QCOMPARE(acquisition::controllingTerminalDevice(fake.folders()), std::optional<dev_t>(device));
    QVERIFY(acquisition::isConsoleDevice(device, fake.folders()));
    QVERIFY(!acquisition::isConsoleDevice(deviceNumberOf(other.slavePath()), fake.folders()));
}

void ConsoleGuardTest::realControllingTtyAndConsoleRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("/dev/tty") << QStringLiteral("/dev/tty");
    QTest::newRow("/dev/console") << QStringLiteral("/dev/console");
}

void ConsoleGuardTest::realControllingTtyAndConsoleRefused()
{
    QFETCH(QString, path);

    struct stat info {}; // stat only: the node is not opened
    // A machine may lack the node or have something other than a character device in its place,
    // and then there is no device number to check.
    if (::stat(path.toLocal8Bit().constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        QSKIP("no such character device on this machine");
    // Without a second argument the check uses the real system folders.
    QVERIFY(acquisition::isConsoleDevice(info.st_rdev));
}

void ConsoleGuardTest::ptyPassesOnThisSystem()
{
    testsupport::PtyPair pty;
    // This also runs against the real folders: a newly made pty is neither an active console nor
    // the terminal of the test itself.
    QVERIFY(!acquisition::isConsoleDevice(deviceNumberOf(pty.slavePath())));
}

void ConsoleGuardTest::portRefusesAConsolePty()
{
    testsupport::PtyPair console, adapter;
    FakeSystem fake;
    fake.linkDevice("ttyFAKE", console.slavePath());
    fake.setActive("ttyFAKE");
    // On Linux the master side reports the settings of the slave, so the test can compare them
    // without opening the slave.
    termios before{};
    QCOMPARE(::tcgetattr(console.masterFd(), &before), 0);

    acquisition::PosixSerialPort port(fake.folders().deviceDir, fake.folders().sysDir);
    // The same pty is tried twice, by its full path outside the fake device folder and by its name
    // inside it. Both must give 0, so the refusal cannot depend on how the port was typed.
    QCOMPARE(port.OPENCOM("COM" + console.slavePath() + ":9600,N,8,1"), std::int16_t(0));
    QCOMPARE(port.OPENCOM("COMttyFAKE:9600,N,8,1"), std::int16_t(0));
    // After the refused opens there must be no port to send to, so the byte may not arrive at the
    // master side.
    port.SENDBYTE(5);

    // Neither written to nor set up.
    QVERIFY(console.read(1, std::chrono::milliseconds(50)).empty());
    termios after{};
    QCOMPARE(::tcgetattr(console.masterFd(), &after), 0);
    // The control flags hold the data bits, parity and stop bits, so together with the speed they
    // would reveal a set-up made before the refusal.
    QCOMPARE(after.c_cflag, before.c_cflag);
    QCOMPARE(cfgetospeed(&after), cfgetospeed(&before));
    // The check is not a refusal of every pty.
    QCOMPARE(port.OPENCOM("COM" + adapter.slavePath() + ":9600,N,8,1"), std::int16_t(1));
}

// This main creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(ConsoleGuardTest)
#include "test_console_guard.moc"
