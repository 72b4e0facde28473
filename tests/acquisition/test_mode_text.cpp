// SPDX-License-Identifier: GPL-3.0-or-later
// Mode texts and port names: what parses, where each port text leads, and
// that every text that leads nowhere usable opens nothing and changes no file.
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "acquisition/mode_text.h"
#include "acquisition/posix_serial_port.h"
#include "tests/support/pty_pair.h"

using acquisition::LineSettings;
using acquisition::Parity;
namespace fs = std::filesystem;

namespace {

// Passed to pty.read as the longest wait for the one byte that portNamesReachThePty expects.
constexpr auto kByteTimeout = std::chrono::milliseconds(2000);

// Copies by length and not up to a terminator, so the zero byte in the "NUL in port" row reaches
// the parser as part of the text.
std::string toStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Everything a refused open could have touched in the test folder.
struct FileState {
    // Only the S_IFMT bits are kept, so a file that turns into another kind shows up, while a
    // change of permissions does not.
    mode_t type = 0;
    off_t size = 0;
    // Kept to the nanosecond, so that even a write that leaves length and text as they were can be
    // noticed.
    timespec modified{};
    // Filled for regular files; it stays empty for folders, links and FIFOs.
    std::string content;

    bool operator==(const FileState& other) const
    {
        // timespec is a plain C struct without an operator==, so its two parts are compared one by
        // one.
        return type == other.type && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && content == other.content;
    }
};

// The map is keyed by path, so two snapshots are equal only when the same paths exist with equal
// states. A file that was created or removed therefore counts as a change too.
std::map<std::string, FileState> snapshot(const fs::path& folder)
{
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The struct keyword is needed because stat is also the name of a function. lstat
        // describes a link itself, so linkToRegular is recorded as a link and not as its target.
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        FileState state{info.st_mode & S_IFMT, info.st_size, info.st_mtim, {}};
        // Opening a FIFO for reading would block until a writer came, so content is read from
        // regular files only.
        if (S_ISREG(info.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Stream buffer iterators skip nothing, so blanks and line ends are kept; the empty
            // braces make the end-of-stream iterator.
            state.content.assign(std::istreambuf_iterator<char>(in), {});
        }
        files[entry.path().string()] = state;
    }
    return files;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls each test once per row of its
// _data slot. The first three pairs call the parser and the resolver directly; the last two go
// through a whole PosixSerialPort.
class ModeTextTest : public QObject {
    Q_OBJECT

private slots:
    void parsesGoodModeTexts_data();
    void parsesGoodModeTexts();
    void rejectsMalformedModeTexts_data();
    void rejectsMalformedModeTexts();
    void resolvesPortTexts_data();
    void resolvesPortTexts();
    void badPortTextsOpenNothing_data();
    void badPortTextsOpenNothing();
    void portNamesReachThePty_data();
    void portNamesReachThePty();
};

void ModeTextTest::parsesGoodModeTexts_data()
{
    // The column names must match the QFETCH names in the test, and the values of a row must
    // follow the order and types of the columns.
    QTest::addColumn<QByteArray>("modeText");
    QTest::addColumn<QByteArray>("portText");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");

    // Parity travels through the table as an int, which Qt's meta-type system already knows, and
    // is cast back in the test.
    const int none = int(Parity::None), even = int(Parity::Even), odd = int(Parity::Odd);
    QTest::newRow("adapter line") << QByteArray("COM1:9600,N,8,1") << QByteArray("1") << 9600 << none << 8 << 1;
    QTest::newRow("two-digit port") << QByteArray("COM12:9600,N,8,1") << QByteArray("12") << 9600 << none << 8 << 1;
    QTest::newRow("even, 7 bits, 2 stops") << QByteArray("COMttyUSB0:19200,E,7,2") << QByteArray("ttyUSB0") << 19200
                                           << even << 7 << 2;
    // The parity letter may be lower case, unlike the COM prefix, which the "lower-case prefix"
    // row of the next table expects to be refused.
    QTest::newRow("odd, lower case") << QByteArray("COM/dev/pts/7:115200,o,8,1") << QByteArray("/dev/pts/7") << 115200
                                     << odd << 8 << 1;
    QTest::newRow("slowest rate") << QByteArray("COM3:110,n,8,1") << QByteArray("3") << 110 << none << 8 << 1;
    // Link names under /dev/serial/by-path hold colons; the settings never do.
    QTest::newRow("path with colons")
        << QByteArray("COM/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0:9600,N,8,1")
        << QByteArray("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0") << 9600 << none << 8 << 1;
}

void ModeTextTest::parsesGoodModeTexts()
{
    QFETCH(QByteArray, modeText);
    QFETCH(QByteArray, portText);
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);

    const auto parsed = acquisition::parseModeText(toStd(modeText));
    QVERIFY(parsed.has_value());
    QCOMPARE(parsed->portText, toStd(portText));
    // The inner parentheses keep the commas of the braced settings from being taken as separators
    // of macro arguments.
    QVERIFY(parsed->settings == (LineSettings{baud, Parity(parity), dataBits, stopBits}));
}

void ModeTextTest::rejectsMalformedModeTexts_data()
{
    QTest::addColumn<QByteArray>("modeText");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("prefix only") << QByteArray("COM");
    QTest::newRow("no settings") << QByteArray("COM1");
    QTest::newRow("empty settings") << QByteArray("COM1:");
    QTest::newRow("empty port") << QByteArray("COM:9600,N,8,1");
    QTest::newRow("no prefix") << QByteArray("1:9600,N,8,1");
    QTest::newRow("lower-case prefix") << QByteArray("com1:9600,N,8,1");
    // 9601 is a well-formed number, so this row fails only if the parser takes rates it does not
    // know.
    QTest::newRow("odd rate") << QByteArray("COM1:9601,N,8,1");
    QTest::newRow("signed rate") << QByteArray("COM1:+9600,N,8,1");
    // Twenty digits are too many even for 64 bits, so the conversion must report the overflow and
    // not wrap to some rate.
    QTest::newRow("rate past int") << QByteArray("COM1:99999999999999999999,N,8,1");
    QTest::newRow("unknown parity") << QByteArray("COM1:9600,X,8,1");
    QTest::newRow("parity word") << QByteArray("COM1:9600,NONE,8,1");
    QTest::newRow("9 data bits") << QByteArray("COM1:9600,N,9,1");
    QTest::newRow("3 stop bits") << QByteArray("COM1:9600,N,8,3");
    QTest::newRow("three fields") << QByteArray("COM1:9600,N,8");
    QTest::newRow("trailing comma") << QByteArray("COM1:9600,N,8,1,");
    QTest::newRow("five fields") << QByteArray("COM1:9600,N,8,1,1");
    QTest::newRow("blank in settings") << QByteArray("COM1:9600, N,8,1");
    QTest::newRow("blank in port") << QByteArray("COM 1:9600,N,8,1");
    QTest::newRow("tab in port") << QByteArray("COM\t1:9600,N,8,1");
    QTest::newRow("non-ASCII port") << QByteArray("COM\xc3\xbc:9600,N,8,1");
    // The length is given because the text would otherwise end at the zero byte, as
    // "COM/dev/pts/0", and be refused merely for having no settings. The 26 bytes are 13 before
    // the zero byte, the zero itself and 12 after it.
    QTest::newRow("NUL in port") << QByteArray("COM/dev/pts/0\0x:9600,N,8,1", 26);
    // The slash and kMaxPortTextLength letters make a port text exactly one character over the
    // limit.
    QTest::newRow("overlong port") << "COM/" + QByteArray(int(acquisition::kMaxPortTextLength), 'a') + ":9600,N,8,1";
}

void ModeTextTest::rejectsMalformedModeTexts()
{
    QFETCH(QByteArray, modeText);
    QVERIFY(!acquisition::parseModeText(toStd(modeText)).has_value());
}

void ModeTextTest::resolvesPortTexts_data()
{
    QTest::addColumn<QByteArray>("portText");
    QTest::addColumn<QByteArray>("path"); // empty: no path

    QTest::newRow("first port") << QByteArray("1") << QByteArray("/fake/dev/ttyS0");
    // A number n leads to ttyS(n-1), so 12 gives ttyS11. The accepted range is 1 to 256, and the
    // rows for 0 and 257 test just outside both ends.
    QTest::newRow("twelfth port") << QByteArray("12") << QByteArray("/fake/dev/ttyS11");
    QTest::newRow("last port") << QByteArray("256") << QByteArray("/fake/dev/ttyS255");
    QTest::newRow("leading zeros") << QByteArray("007") << QByteArray("/fake/dev/ttyS6");
    QTest::newRow("past last port") << QByteArray("257") << QByteArray();
    QTest::newRow("zero") << QByteArray("0") << QByteArray();
    QTest::newRow("99999") << QByteArray("99999") << QByteArray();
    // Digits that form no usable number are refused; they are not taken as a device name instead.
    QTest::newRow("number past int") << QByteArray("99999999999999999999") << QByteArray();
    QTest::newRow("USB adapter") << QByteArray("ttyUSB0") << QByteArray("/fake/dev/ttyUSB0");
    QTest::newRow("name with . - _") << QByteArray("my.port-1_a") << QByteArray("/fake/dev/my.port-1_a");
    // The minus sign means the text is not all digits, so it is looked up as a name in the device
    // folder.
    QTest::newRow("minus one is a name") << QByteArray("-1") << QByteArray("/fake/dev/-1");
    // An absolute path is returned as it stands, without the resolver's folder in front.
    QTest::newRow("path") << QByteArray("/dev/ttyUSB0") << QByteArray("/dev/ttyUSB0");
    QTest::newRow("dot") << QByteArray(".") << QByteArray();
    QTest::newRow("dot dot") << QByteArray("..") << QByteArray();
    // A slash is accepted in an absolute path only, so a relative text cannot lead into or out of
    // the device folder.
    QTest::newRow("relative path") << QByteArray("pts/3") << QByteArray();
    QTest::newRow("climbing path") << QByteArray("../etc/passwd") << QByteArray();
    QTest::newRow("colon") << QByteArray("1:2") << QByteArray();
    QTest::newRow("comma") << QByteArray("1,2") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("non-ASCII") << QByteArray("tty\xc3\xbc") << QByteArray();
    QTest::newRow("overlong name") << QByteArray(int(acquisition::kMaxPortTextLength) + 1, 'a') << QByteArray();
}

void ModeTextTest::resolvesPortTexts()
{
    QFETCH(QByteArray, portText);
    QFETCH(QByteArray, path);

    // No device is created under this folder: the resolver is expected to say where a text leads,
    // not whether something is there.
    const acquisition::PortResolver resolver("/fake/dev");
    const auto resolved = resolver.devicePath(toStd(portText));
    if (path.isEmpty()) {
        QVERIFY2(!resolved.has_value(), resolved ? resolved->c_str() : "");
    } else {
        QVERIFY(resolved.has_value());
        QCOMPARE(resolved->string(), toStd(path));
    }
}

void ModeTextTest::badPortTextsOpenNothing_data()
{
    // "@" stands for the test's device folder.
    QTest::addColumn<QByteArray>("portText");

    QTest::newRow("empty port") << QByteArray();
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("99999") << QByteArray("99999");
    // The text is valid and leads to ttyS0 in the temporary folder, where no such entry is
    // created.
    QTest::newRow("number with no device") << QByteArray("1");
    QTest::newRow("letters") << QByteArray("abc");
    // This name resolves to an existing file, so the refusal has to come from what the file is and
    // not from how the text looks.
    QTest::newRow("regular file by name") << QByteArray("regular");
    QTest::newRow("directory by name") << QByteArray("folder");
    QTest::newRow("FIFO by name") << QByteArray("fifo");
    // What counts is the target of a link. Links as such are allowed, as portNamesReachThePty
    // opens its pty through them.
    QTest::newRow("link to a regular file") << QByteArray("linkToRegular");
    QTest::newRow("regular file by path") << QByteArray("@/regular");
    QTest::newRow("directory by path") << QByteArray("@/folder");
    QTest::newRow("FIFO by path") << QByteArray("@/fifo");
    QTest::newRow("missing path") << QByteArray("@/missing");
    // A character device that exists and can be opened but is no terminal.
    QTest::newRow("/dev/null") << QByteArray("/dev/null");
    QTest::newRow("overlong path") << "@/" + QByteArray(300, 'a');
    QTest::newRow("extra colon") << QByteArray("1:2");
    QTest::newRow("extra comma") << QByteArray("1,2");
    QTest::newRow("non-ASCII") << QByteArray("\xc3\xbc");
    QTest::newRow("dot dot") << QByteArray("..");
}

void ModeTextTest::badPortTextsOpenNothing()
{
    QFETCH(QByteArray, portText);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path devDir = dir.path().toStdString();
    // The unnamed stream is closed at the end of the statement, so text and modification time are
    // settled before the snapshot.
    std::ofstream(devDir / "regular") << "must stay as it is";
    fs::create_directory(devDir / "folder");
    QCOMPARE(::mkfifo((devDir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(devDir / "regular", devDir / "linkToRegular");
    // Taken after the last set-up step and before the port exists, so any difference found later
    // comes from the port.
    const auto before = snapshot(devDir);

    // The folder gets a new name for every row, so the table can hold only a placeholder.
    portText.replace("@", QByteArray::fromStdString(devDir.string()));
    acquisition::PosixSerialPort port(devDir, devDir / "sys");
    QCOMPARE(port.OPENCOM("COM" + toStd(portText) + ":9600,N,8,1"), std::int16_t(0));
    port.SENDBYTE(5); // would land in whatever had been opened

    QVERIFY(snapshot(devDir) == before);
}

void ModeTextTest::portNamesReachThePty_data()
{
    QTest::addColumn<QByteArray>("portText"); // "@": device folder, "%": pty path

    QTest::newRow("path") << QByteArray("%");
    QTest::newRow("name of a link") << QByteArray("adapter");
    // Number 5 leads to ttyS4, the second link made by the test.
    QTest::newRow("number") << QByteArray("5");
    QTest::newRow("path of a link") << QByteArray("@/adapter");
}

void ModeTextTest::portNamesReachThePty()
{
    QFETCH(QByteArray, portText);

    // Declared before the port, so the port is destroyed first, while the pty still exists.
    testsupport::PtyPair pty;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path devDir = dir.path().toStdString();
    fs::create_symlink(pty.slavePath(), devDir / "adapter");
    fs::create_symlink(pty.slavePath(), devDir / "ttyS4");

    portText.replace("@", QByteArray::fromStdString(devDir.string()));
    portText.replace("%", QByteArray::fromStdString(pty.slavePath()));
    acquisition::PosixSerialPort port(devDir, devDir / "sys");
    QCOMPARE(port.OPENCOM("COM" + toStd(portText) + ":9600,N,8,1"), std::int16_t(1));
    port.SENDBYTE(104);
    // The braces make a vector with the single element 104, not one with 104 elements.
    QCOMPARE(pty.read(1, kByteTimeout), std::vector<std::uint8_t>{104});
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ModeTextTest)
#include "test_mode_text.moc"
