// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of quillet's and vanterm's windows against a bare Qt Widgets
// window of the same client size with as many child widgets (the floor of
// the toolkit): the time from exec to the end of the first paint, and the
// resident memory 2 s later.
//
// usage: bench_startup [runs]            runs every window, interleaved, and
//                                        prints medians and the ratios
//        bench_startup census            the controls of both windows by kind
//        bench_startup MODE EXEC_NS time|memory
//                                        one window (analyser, scope,
//                                        floor-analyser, floor-scope); EXEC_NS
//                                        is CLOCK_MONOTONIC at the exec
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "acquisition/posix_serial_port.h"
#include "analyser/analyser_window.h"
#include "display/forms.h"
#include "scope/scope_window.h"

extern char** environ;

namespace {

constexpr int kDefaultRuns = 15;
// Memory runs waiting out their 2 s at the same time.
constexpr std::size_t kRunsInFlight = 16;
constexpr std::chrono::seconds kSettleTime{2};
constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.10;

// The programs' client areas in pixels (twips / 15).
constexpr int kAnalyserWidth = 9720 / 15;
constexpr int kAnalyserHeight = 7695 / 15;
constexpr int kScopeWidth = scope::kClientWidthTwips / 15;
constexpr int kScopeHeight = scope::kClientHeightTwips / 15;

std::int64_t monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

long residentKibibytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Notes the first paint of the window (or any of its controls); the time
// is taken once the event loop is free again, so the whole first paint of
// the window and its flush are in it. A time run ends there; a memory run
// waits 2 s, reports the resident memory and ends.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(std::int64_t execNanoseconds, bool memoryRun) : exec_(execNanoseconds), memoryRun_(memoryRun) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                const double elapsed = double(monotonicNanoseconds() - exec_) / 1e6;
                std::printf("first_paint_ms %.3f\n", elapsed);
                std::fflush(stdout);
                if (!memoryRun_)
                    ::_exit(0);
                QTimer::singleShot(kSettleTime, this, [] {
                    std::printf("rss_kib %ld\n", residentKibibytes());
                    std::fflush(stdout);
                    // No tear-down: it would only cost the runs starting now.
                    ::_exit(0);
                });
            });
        }
        return false;
    }

private:
    std::int64_t exec_;
    bool memoryRun_;
    bool seen_ = false;
};

// Set from the command line of a child: a memory run, or a time run.
bool gMemoryRun = false;

// The floor's widgets: one plain Qt widget for each kind of control the
// programs' windows use.
using Maker = std::function<QWidget*(QWidget*)>;
const std::map<std::string, Maker>& floorMakers()
{
    static const std::map<std::string, Maker> makers{
        {"push button", [](QWidget* p) { return new QPushButton(QStringLiteral("Button"), p); }},
        {"list box", [](QWidget* p) { return new QListWidget(p); }},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("Label"), p); }},
        {"text box", [](QWidget* p) { return new QLineEdit(QStringLiteral("1"), p); }},
        {"note box", [](QWidget* p) { return new QPlainTextEdit(p); }},
        {"scroll bar", [](QWidget* p) { return new QScrollBar(Qt::Horizontal, p); }},
        {"frame", [](QWidget* p) { return new QGroupBox(QStringLiteral("Frame"), p); }},
        {"shape", [](QWidget* p) { return new QFrame(p); }},
        // A sunken frame with a drawing area inside, as the plot surface.
        {"plot surface", [](QWidget* p) {
             auto* frame = new QFrame(p);
             frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
             auto* area = new QWidget(frame);
             area->setGeometry(2, 2, 100, 50);
             return frame;
         }},
    };
    return makers;
}

// The kind of a program's control, by its class; internal widgets of Qt
// (viewports, scroll bars of list boxes) are not counted.
std::string kindOf(const QWidget* widget)
{
    static const std::map<std::string, std::string> kinds{
        {"forms::PushButton", "push button"}, {"forms::OptionButton", "push button"},
        {"forms::ToggleButton", "push button"}, {"forms::ListBox", "list box"}, {"forms::Label", "label"},
        {"forms::TextBox", "text box"}, {"forms::NoteBox", "note box"}, {"forms::HScrollBar", "scroll bar"},
        {"forms::Frame", "frame"}, {"forms::Shape", "shape"}, {"display::PlotSurfaceWidget", "plot surface"}};
    const auto kind = kinds.find(widget->metaObject()->className());
    return kind == kinds.end() ? std::string() : kind->second;
}

using Census = std::map<std::string, int>;

Census censusOf(const QWidget& window)
{
    Census census;
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (const std::string kind = kindOf(child); !kind.empty())
            ++census[kind];
    return census;
}

// What `bench_startup census` printed for the two windows.
const Census kAnalyserCensus{{"frame", 1},        {"label", 18},       {"list box", 2},   {"note box", 2},
                             {"plot surface", 2}, {"push button", 18}, {"scroll bar", 3}, {"shape", 2},
                             {"text box", 2}};
const Census kScopeCensus{{"frame", 1},       {"label", 8},        {"list box", 2}, {"plot surface", 1},
                          {"push button", 14}, {"scroll bar", 3}, {"shape", 2},   {"text box", 10}};

// The bare window: the same client size, the same number of widgets of
// each kind, laid out in a plain grid; Qt's own style, no set-up of ours.
int runFloor(int argc, char** argv, const Census& census, int width, int height, std::int64_t exec)
{
    QApplication application(argc, argv);
    FirstPaintProbe probe(exec, gMemoryRun);
    application.installEventFilter(&probe);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(width, height);
    int total = 0;
    for (const auto& [kind, count] : census)
        total += count;
    const int columns = 8;
    const int cellWidth = width / columns;
    const int cellHeight = height / ((total + columns - 1) / columns);
    int index = 0;
    for (const auto& [kind, count] : census) {
        for (int i = 0; i < count; ++i, ++index) {
            QWidget* widget = floorMakers().at(kind)(&window);
            widget->setGeometry((index % columns) * cellWidth + 2, (index / columns) * cellHeight + 2,
                                cellWidth - 4, cellHeight - 4);
        }
    }
    window.show();
    return QApplication::exec();
}

// The windows exactly as quillet's and vanterm's main make them, with the
// probe on the application.
int runAnalyser(int argc, char** argv, std::int64_t exec)
{
    acquisition::PosixSerialPort port;
    forms::BusyCursor busy;
    std::unique_ptr<FirstPaintProbe> probe;
    return forms::runProgram(argc, argv, [&] {
        probe = std::make_unique<FirstPaintProbe>(exec, gMemoryRun);
        qApp->installEventFilter(probe.get());
        return std::make_unique<analyser::AnalyserWindow>(port, busy);
    });
}

int runScope(int argc, char** argv, std::int64_t exec)
{
    acquisition::PosixSerialPort port;
    std::unique_ptr<forms::MessageBox> messages;
    std::unique_ptr<FirstPaintProbe> probe;
    return forms::runProgram(argc, argv, [&] {
        probe = std::make_unique<FirstPaintProbe>(exec, gMemoryRun);
        qApp->installEventFilter(probe.get());
        messages = std::make_unique<forms::MessageBox>(nullptr);
        return std::make_unique<scope::ScopeWindow>(port, *messages);
    });
}

std::string censusText(const Census& census)
{
    std::string text;
    int total = 0;
    for (const auto& [kind, count] : census) {
        text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
        total += count;
    }
    return std::to_string(total) + " (" + text + ")";
}

int printCensus(int argc, char** argv)
{
    QApplication application(argc, argv);
    forms::prepareApplication();
    acquisition::PosixSerialPort port;
    forms::BusyCursor busy;
    forms::MessageBox messages(nullptr);
    const analyser::AnalyserWindow analyserWindow(port, busy);
    const scope::ScopeWindow scopeWindow(port, messages);
    const Census analyser = censusOf(analyserWindow);
    const Census scope = censusOf(scopeWindow);
    std::printf("quillet: %s\nvanterm: %s\n", censusText(analyser).c_str(), censusText(scope).c_str());
    const bool same = analyser == kAnalyserCensus && scope == kScopeCensus;
    std::printf("floors: %s\n", same ? "the same" : "DIFFER: update kAnalyserCensus / kScopeCensus");
    return same ? 0 : 1;
}

struct Sample {
    double firstPaintMs = -1;
    long residentKib = -1;
};

// One run of a mode in a child process, timed from just before its exec.
// The child's first line comes at its first paint; in a memory run its
// second, the memory, 2 s later.
class Run {
public:
    Run(const char* self, const std::string& mode, bool memoryRun) : mode_(mode)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exec = std::to_string(monotonicNanoseconds());
        const char* const args[] = {self, mode.c_str(), exec.c_str(), memoryRun ? "memory" : "time", nullptr};
        if (::posix_spawn(&child_, self, &actions, nullptr, const_cast<char* const*>(args), environ) != 0)
            child_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }

    const std::string& mode() const { return mode_; }

    // Blocks until the child has ended.
    Sample finish()
    {
        readToEnd();
        ::close(output_);
        int status = 0;
        if (child_ > 0)
            ::waitpid(child_, &status, 0);
        Sample sample;
        std::sscanf(text_.c_str(), "first_paint_ms %lf rss_kib %ld", &sample.firstPaintMs, &sample.residentKib);
        return sample;
    }

private:
    void readToEnd()
    {
        char buffer[256];
        while (true) {
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0)
                return;
            text_.append(buffer, std::size_t(got));
        }
    }

    std::string mode_;
    pid_t child_ = -1;
    int output_ = -1;
    std::string text_;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The value a fraction of the way up the sorted values (nearest rank).
double quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
}

int noFigures(const std::string& mode)
{
    std::fprintf(stderr, "bench_startup: a run of %s gave no figures\n", mode.c_str());
    return 1;
}

int drive(const char* self, int runs)
{
    const std::vector<std::string> modes{"analyser", "floor-analyser", "scope", "floor-scope"};
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> memory;
    // Memory first: the runs wait out their 2 s side by side, idle.
    std::vector<std::unique_ptr<Run>> waiting;
    const auto collectMemory = [&](Run& run) {
        const Sample sample = run.finish();
        memory[run.mode()].push_back(double(sample.residentKib) / 1024);
        return sample.residentKib > 0;
    };
    for (int run = 0; run < runs; ++run) {
        for (const std::string& mode : modes) {
            if (waiting.size() == kRunsInFlight) {
                if (!collectMemory(*waiting.front()))
                    return noFigures(waiting.front()->mode());
                waiting.erase(waiting.begin());
            }
            waiting.push_back(std::make_unique<Run>(self, mode, true));
        }
    }
    for (const auto& run : waiting)
        if (!collectMemory(*run))
            return noFigures(run->mode());

    // Then time, one run at a time with nothing else of ours running,
    // the modes interleaved so that a change of load meets all of them.
    for (int run = 0; run < runs; ++run) {
        for (const std::string& mode : modes) {
            const Sample sample = Run(self, mode, false).finish();
            if (sample.firstPaintMs < 0)
                return noFigures(mode);
            times[mode].push_back(sample.firstPaintMs);
        }
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("start-up: exec to end of first paint (runs one at a time), resident memory %lld s later;"
                " %d runs each, interleaved, medians; platform %s\n",
                static_cast<long long>(kSettleTime.count()), runs, platform != nullptr ? platform : "(default)");
    std::printf("%-16s %12s %16s %12s\n", "window", "first paint", "quartiles", "resident");
    for (const std::string& mode : modes)
        std::printf("%-16s %9.1f ms %7.1f-%5.1f ms %8.1f MiB\n", mode.c_str(), median(times[mode]),
                    quantile(times[mode], 0.25), quantile(times[mode], 0.75), median(memory[mode]));
    std::printf("%-16s %12s %12s\n", "ratio to floor", "time", "memory");
    for (const auto& [program, window] : {std::pair{"quillet", "analyser"}, std::pair{"vanterm", "scope"}}) {
        const std::string floor = std::string("floor-") + window;
        const double timeRatio = median(times[window]) / median(times[floor]);
        const double memoryRatio = median(memory[window]) / median(memory[floor]);
        std::printf("%-16s %11.3fx %11.3fx\n", program, timeRatio, memoryRatio);
        // For bench/run_all.sh: figure, value, target, verdict.
        std::printf("figure\t%s start-up time / floor\t%.3fx (%.1f / %.1f ms)\t< %.2fx\t%s\n", program, timeRatio,
                    median(times[window]), median(times[floor]), kTimeTarget,
                    timeRatio < kTimeTarget ? "met" : "MISSED");
        std::printf("figure\t%s resident memory / floor\t%.3fx (%.1f / %.1f MiB)\t< %.2fx\t%s\n", program,
                    memoryRatio, median(memory[window]), median(memory[floor]), kMemoryTarget,
                    memoryRatio < kMemoryTarget ? "met" : "MISSED");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::isdigit(static_cast<unsigned char>(argv[2][0]))) {
        const std::string mode = argv[1];
        gMemoryRun = std::strcmp(argv[3], "memory") == 0;
        const std::int64_t exec = std::atoll(argv[2]);
        // Qt sees the program's own command line only.
        int qtArgc = 1;
        if (mode == "analyser")
            return runAnalyser(qtArgc, argv, exec);
        if (mode == "scope")
            return runScope(qtArgc, argv, exec);
        if (mode == "floor-analyser")
            return runFloor(qtArgc, argv, kAnalyserCensus, kAnalyserWidth, kAnalyserHeight, exec);
        if (mode == "floor-scope")
            return runFloor(qtArgc, argv, kScopeCensus, kScopeWidth, kScopeHeight, exec);
    }
    if (argc == 2 && std::strcmp(argv[1], "census") == 0) {
        int qtArgc = 1;
        return printCensus(qtArgc, argv);
    }
    if (argc <= 2) {
        const int runs = argc == 2 ? std::atoi(argv[1]) : kDefaultRuns;
        if (runs > 0) {
            std::fflush(stdout);
            return drive("/proc/self/exe", runs) == 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "usage: bench_startup [runs] | census | MODE EXEC_NS time|memory\n");
    return 2;
}
