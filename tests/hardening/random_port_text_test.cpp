// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of random port and mode texts through OPENCOM, with the device
// and sys folders pointed at a temporary tree: a regular file, a folder, a
// FIFO and a link to a pty. Only the pty may ever be opened, and nothing in
// the tree may be opened, created or changed.
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "acquisition/mode_text.h"
#include "acquisition/posix_serial_port.h"
#include "tests/support/pty_pair.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTextsPerRow = 1500;
// Fixed and well formed, so in the port text row the random part decides the outcome. It has no
// colon beyond the leading one, which is therefore the last colon of the text even when the port
// part contains some.
constexpr const char* kSettings = ":9600,N,8,1";

// Pieces that make texts look like what a user or a script might type.
const std::array<std::string, 52> kTokens{
    "..", ":", ",", "/", ".", "COM", "COM1", "ttyS", "ttyS0", "ttyS3", "ttyUSB0", "ttyACM0", "console", "tty",
    "tty0", "pts", "ptmx", "null", "plain", "fifo", "folder", "ptylink", "/dev/ptylink", "/dev/fifo",
    "/dev/plain", "/dev/folder/", "/../dev/plain", "9600", "N", "8", "1", "0", "4", "-1", "256", "257", "65536",
    "99999999999999999999", "dev", "sys", "\xc3\xb6", "\xe2\x82\xac", "\xff", "\x80", " ", "\t", "\n", "\r",
    "\x1b[2J", "\x7f", std::string(1, '\0'), "%s%n"};

// Port texts a user could mean, for the settings row.
const std::array<std::string, 9> kKnownPorts{"ptylink", "4", "plain", "fifo", "folder", "1", "2", "3", "/dev/ptylink"};

// Drawn without regard to position, so a parity letter can land where the baud rate belongs.
const std::array<std::string, 18> kSettingFields{"9600", "110", "115200", "300", "12345", "N", "n", "E", "O",
                                                 "o", "X", "7", "8", "1", "2", "0", "", "-1"};

// This list and the three below each feed one position of a settings text, with near misses such
// as a leading blank or a decimal point among the plain values. Together they give 16 * 9 * 6 * 6
// = 5184 combinations.
const std::array<std::string, 16> kBaudFields{"110", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400",
                                              "57600", "115200", "0", "9601", "230400", " 9600", "9600.0"};
const std::array<std::string, 9> kParityFields{"N", "n", "E", "e", "O", "o", "M", "", "NN"};
const std::array<std::string, 6> kDataBitFields{"7", "8", "5", "9", "", "08"};
const std::array<std::string, 6> kStopBitFields{"1", "2", "0", "1.5", "", "3"};

// Says which part of the mode text is random: the port with fixed settings, the settings with a
// known port, or the whole text, where even the prefix and the colon may be absent.
enum class Shape { PortText, Settings, ModeText };

// Fixed seed per row: a failure repeats exactly.
class TextMaker {
public:
    // Every draw moves the one generator on. Adding, removing or reordering a draw anywhere in
    // this class changes all later texts of a row, though the seed stays the same.
    explicit TextMaker(std::uint32_t seed) : random_(seed) {}

    std::string portText()
    {
        // Out of 100 rolls, 0 to 3 give one character repeated 250 to 260 times, 4 and 5 give a
        // very long text, and the other 94 join up to eight pieces. No pieces at all gives an
        // empty port text.
        const int roll = number(0, 99);
        if (roll < 4)
            return std::string(std::size_t(number(250, 260)), "1a./"[number(0, 3)]); // near the length limit
        if (roll < 6)
            return longText();
        std::string text;
        const int pieces = number(0, 8);
        for (int i = 0; i < pieces; ++i)
            text += piece();
        return text;
    }

    // Half the time four fields of the right kinds, so that valid settings
    // come up often, with wrong values among them.
    std::string settings()
    {
        if (number(0, 1) == 0) {
            std::string text = oneOf(kBaudFields) + "," + oneOf(kParityFields) + "," + oneOf(kDataBitFields) + ","
                + oneOf(kStopBitFields);
            // One in eight of these gets a fifth field, so settings that are right up to the
            // fourth but too long come up too.
            if (number(0, 7) == 0)
                text += "," + oneOf(kSettingFields);
            return text;
        }
        std::string text;
        // Zero fields give empty settings, so the mode text then ends at its colon.
        const int fields = number(0, 6);
        for (int i = 0; i < fields; ++i) {
            if (i > 0)
                text += ',';
            // One field in ten is an arbitrary piece, which can itself contain commas or colons
            // and so shift the fields after it.
            text += number(0, 9) == 0 ? piece() : oneOf(kSettingFields);
        }
        return text;
    }

    std::string make(Shape shape)
    {
        switch (shape) {
        case Shape::PortText:
            return "COM" + portText() + kSettings;
        case Shape::Settings:
            return "COM" + oneOf(kKnownPorts) + ":" + settings();
        // Leaves the switch for the loose form below: a quarter of the texts lack the prefix, a
        // quarter have no settings, and one in six has more text after the end.
        case Shape::ModeText:
            break;
        }
        std::string text = number(0, 3) == 0 ? std::string() : std::string("COM");
        text += portText();
        if (number(0, 3) != 0)
            text += ":" + settings();
        if (number(0, 5) == 0)
            text += portText();
        return text;
    }

private:
    // Both ends are included, which is why oneOf passes N - 1.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    template <std::size_t N>
    const std::string& oneOf(const std::array<std::string, N>& choices)
    {
        return choices[std::size_t(number(0, int(N) - 1))];
    }

    std::string piece()
    {
        // Half the pieces are tokens, a quarter a single byte of any value, NUL included, and a
        // quarter a run of one to six visible ASCII characters.
        const int roll = number(0, 3);
        if (roll < 2)
            return oneOf(kTokens);
        if (roll == 2)
            return std::string(1, char(number(0, 255)));
        std::string run;
        for (int i = number(1, 6); i > 0; --i)
            run += char(number(0x21, 0x7e));
        return run;
    }

    std::string longText()
    {
        std::string text;
        // The length is a minimum, as the last piece may run past it. Each piece adds at least one
        // byte, so the loop ends.
        const int length = number(1000, 70000);
        while (int(text.size()) < length)
            text += piece();
        return text;
    }

    std::mt19937 random_;
};

// Everything that could show a change: kind, size, times to the
// nanosecond, link target, and the content of regular files.
using Snapshot = std::map<std::string, std::string>;

// Access times are left out on purpose: reading the files for one snapshot may change them, and
// the next snapshot would differ with nobody having touched the tree.
Snapshot snapshotOf(const fs::path& root)
{
    Snapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        // lstat looks at a link itself, not at its target. The iterator does not follow links to
        // folders either, so each entry is recorded once under its own name.
        if (::lstat(entry.path().c_str(), &info) != 0)
            continue;
        std::string facts = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " "
            + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " "
            + std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
        if (S_ISLNK(info.st_mode))
            facts += " -> " + fs::read_symlink(entry.path()).string();
        // Only regular files are read. Opening the FIFO here for reading would wait for a writer
        // that never comes.
        if (S_ISREG(info.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            facts += " [" + std::string(std::istreambuf_iterator<char>(in), {}) + "]";
        }
        snapshot[fs::relative(entry.path(), root).string()] = facts;
    }
    return snapshot;
}

int openDescriptorCount()
{
    return int(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Compares whole path components, so with the root /tmp/a the path /tmp/ab/x is outside although
// the strings begin alike. Any ".." is folded first. Links are not followed: ptylink counts as
// inside though its target is elsewhere. The root must be normalised already, as init does.
bool isInside(const fs::path& root, const fs::path& path)
{
    const fs::path normal = path.lexically_normal();
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), normal.begin(), normal.end());
    return rootEnd == root.end();
}

// A port text that starts with "/" is a path: it is moved under the tree,
// and ".." loses its meaning, so no random text can reach a real device.
std::string confined(const std::string& modeText, const fs::path& root)
{
    if (!modeText.starts_with("COM"))
        return modeText;
    // The last colon separates port and settings. With the root /tmp/t, "COM/dev/fifo:9600,N,8,1"
    // becomes "COM/tmp/t/dev/fifo:9600,N,8,1".
    const std::size_t colon = modeText.rfind(':');
    if (colon == std::string::npos || colon < 3)
        return modeText;
    std::string port = modeText.substr(3, colon - 3);
    if (!port.starts_with('/'))
        return modeText;
    // The replacement is as long as what it replaces and leaves no new pair: "/../dev" becomes
    // "/._/dev" and "...." becomes "._._". Each round removes one "..", so the search comes to an
    // end.
    for (std::size_t at = port.find(".."); at != std::string::npos; at = port.find("..", at))
        port.replace(at, 2, "._");
    return "COM" + root.string() + port + modeText.substr(colon);
}

// Keeps control characters and raw bytes out of the test log: a newline shows as \x0a. Only the
// first 120 bytes are shown, followed by the full length for longer texts.
std::string printable(const std::string& text)
{
    std::string shown;
    // Taken as unsigned, as a byte such as 0xff could otherwise be negative and print as a wrong
    // number.
    for (const unsigned char c : text.substr(0, 120)) {
        if (c >= 0x20 && c < 0x7f)
            shown += char(c);
        else
            shown += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')).toStdString();
    }
    return text.size() > 120 ? shown + "... (" + std::to_string(text.size()) + " bytes)" : shown;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class RandomPortTextTest : public QObject {
    Q_OBJECT

private slots:
    // init and cleanup run around every row, so each row starts on a new tree and pty and cannot
    // see what another one left behind.
    void init();
    void cleanup();
    void onlyThePtyOpensAndTheTreeStaysAsItWas_data();
    void onlyThePtyOpensAndTheTreeStaysAsItWas();

private:
    // Any open, change or new name in the device folder.
    std::optional<std::string> deviceFolderEvent();
    bool namesThePty(const std::string& modeText) const;

    std::optional<QTemporaryDir> dir_;
    fs::path root_;
    fs::path deviceDir_;
    std::optional<testsupport::PtyPair> pty_;
    // The device number identifies the pty whatever link or path a text takes to reach it.
    dev_t ptyDevice_ = 0;
    int fifoReader_ = -1;
    int watch_ = -1;
};

void RandomPortTextTest::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    // Normalised here because isInside compares the root's components as they stand.
    root_ = fs::path(dir_->path().toStdString()).lexically_normal();
    deviceDir_ = root_ / "dev";
    fs::create_directories(deviceDir_ / "folder");
    fs::create_directories(root_ / "sys" / "class" / "tty" / "console");
    fs::create_directories(root_ / "sys" / "class" / "tty" / "ttyS0");
    std::ofstream(root_ / "sys" / "class" / "tty" / "console" / "active") << "ttyS0\n";
    std::ofstream(root_ / "sys" / "class" / "tty" / "ttyS0" / "dev") << "4:64\n";
    std::ofstream(deviceDir_ / "plain") << "not a terminal\n";
    QCOMPARE(::mkfifo((deviceDir_ / "fifo").c_str(), 0600), 0);
    pty_.emplace();
    // The one entry that leads out of the tree, to the real slave device. Opening it therefore
    // raises no event in the watched folder, while opening the plain file or the FIFO does.
    fs::create_symlink(pty_->slavePath(), deviceDir_ / "ptylink");
    // Port numbers 1..4 name ttyS0..ttyS3: one of each kind again.
    fs::create_symlink("plain", deviceDir_ / "ttyS0");
    fs::create_symlink("fifo", deviceDir_ / "ttyS1");
    fs::create_symlink("folder", deviceDir_ / "ttyS2");
    fs::create_symlink("ptylink", deviceDir_ / "ttyS3");
    struct stat info {};
    QCOMPARE(::stat(pty_->slavePath().c_str(), &info), 0);
    ptyDevice_ = info.st_rdev;
    // Held open, anything written to the FIFO would wait there to be seen.
    fifoReader_ = ::open((deviceDir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fifoReader_ >= 0);
}

// Also runs after a row that failed half way, hence the checks for descriptors that were never
// opened or are closed already.
void RandomPortTextTest::cleanup()
{
    if (watch_ >= 0)
        ::close(watch_);
    if (fifoReader_ >= 0)
        ::close(fifoReader_);
    watch_ = fifoReader_ = -1;
    pty_.reset();
    dir_.reset();
}

std::optional<std::string> RandomPortTextTest::deviceFolderEvent()
{
    // The kernel fills the buffer with inotify_event records, so it needs their alignment. Several
    // may arrive at once; the first is enough for a failure message.
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = ::read(watch_, buffer, sizeof buffer);
    // The watch does not block: with no event waiting the read fails at once, which is the normal
    // case here.
    if (got <= 0)
        return std::nullopt;
    const auto* event = reinterpret_cast<const inotify_event*>(buffer);
    return QStringLiteral("event mask 0x%1 on '%2'")
        .arg(event->mask, 0, 16)
        .arg(event->len > 0 ? event->name : "(the folder)")
        .toStdString();
}

// Works out the answer expected from OPENCOM: the text must parse, resolve to a path and reach the
// device of our pty. stat opens nothing and raises no inotify event, so asking leaves the watch
// quiet.
bool RandomPortTextTest::namesThePty(const std::string& modeText) const
{
    const auto mode = acquisition::parseModeText(modeText);
    if (!mode)
        return false;
    const auto path = acquisition::PortResolver(deviceDir_).devicePath(mode->portText);
    struct stat info {};
    return path && ::stat(path->c_str(), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == ptyDevice_;
}

void RandomPortTextTest::onlyThePtyOpensAndTheTreeStaysAsItWas_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<unsigned>("seed");
    // Set only where known ports make an opening certain enough to demand. The other two rows may
    // go by without a single text that reaches the pty.
    QTest::addColumn<bool>("somePtyOpens");
    QTest::newRow("random port texts") << Shape::PortText << 20240601u << false;
    QTest::newRow("known ports, random settings") << Shape::Settings << 7u << true;
    QTest::newRow("random mode texts") << Shape::ModeText << 4242u << false;
}

void RandomPortTextTest::onlyThePtyOpensAndTheTreeStaysAsItWas()
{
    QFETCH(Shape, shape);
    QFETCH(unsigned, seed);
    QFETCH(bool, somePtyOpens);

    // Taken before the watch exists, since the snapshot itself opens the folder and its files and
    // would fill the watch with events of its own.
    const Snapshot before = snapshotOf(root_);
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch_ >= 0);
    QVERIFY(::inotify_add_watch(watch_, deviceDir_.c_str(), IN_ALL_EVENTS) >= 0);
    // Counted with the watch open, and compared at the end before the watch is closed, so both
    // counts include it.
    const int descriptorsBefore = openDescriptorCount();

    acquisition::PosixSerialPort port(deviceDir_, root_ / "sys");
    const acquisition::PortResolver resolver(deviceDir_);
    TextMaker maker(seed);
    int ptyOpens = 0;
    for (int i = 0; i < kTextsPerRow; ++i) {
        const std::string text = confined(maker.make(shape), root_);
        // The guard that keeps this test off real devices, whatever the resolver does.
        if (const auto mode = acquisition::parseModeText(text)) {
            // Runs before OPENCOM, so a text that resolves elsewhere ends the test without having
            // been opened.
            if (const auto path = resolver.devicePath(mode->portText); path && !isInside(root_, *path))
                QFAIL(qPrintable(QString::fromStdString("resolves outside the tree: " + printable(text))));
        }
        const bool pty = namesThePty(text);
        const std::int16_t opened = port.OPENCOM(text);
        // Called after refused texts too, so every turn starts with a closed port and none leaves
        // a descriptor for the final count.
        port.CLOSECOM();
        QVERIFY2(opened == (pty ? 1 : 0),
                 qPrintable(QString::fromStdString("OPENCOM gave " + std::to_string(opened) + " for " + printable(text))));
        // Checked in every turn, so the failure names the very text that caused the event.
        if (const auto event = deviceFolderEvent())
            QFAIL(qPrintable(QString::fromStdString(*event + " after " + printable(text))));
        // The check above admits only 0 and 1, so the sum is the number of openings.
        ptyOpens += opened;
    }

    QCOMPARE(openDescriptorCount(), descriptorsBefore);
    char byte = 0;
    // An empty FIFO reads as 0 when nobody has it open for writing. A writer still there would
    // give -1, and a byte left behind 1.
    QCOMPARE(::read(fifoReader_, &byte, 1), ssize_t(0)); // no writer ever came, nothing waits
    // Opening and closing the pty must not send anything down the line either.
    QVERIFY(pty_->read(1, std::chrono::milliseconds(0)).empty());
    ::close(watch_);
    watch_ = -1;
    // The watch is closed first, as this snapshot opens the tree again. It also covers what the
    // watch does not: the sys folder and the contents of the inner folder.
    const Snapshot after = snapshotOf(root_);
    // Equal sizes, together with every old name being found below, rule out added entries as well
    // as lost ones.
    QCOMPARE(after.size(), before.size());
    for (const auto& [name, facts] : before)
        QVERIFY2(after.count(name) == 1 && after.at(name) == facts, name.c_str());
    if (somePtyOpens)
        QVERIFY2(ptyOpens > 0, "no text opened the pty: the row proves nothing");
}

QTEST_GUILESS_MAIN(RandomPortTextTest)
#include "random_port_text_test.moc"
