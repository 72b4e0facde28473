// SPDX-License-Identifier: GPL-3.0-or-later
// adapter-sim: the measuring adapter on a pseudo-terminal, for trying
// quillet and vanterm without the board and for the end-to-end tests.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "simulator/pty_line.h"
#include "simulator/simulated_adapter.h"

namespace {

constexpr const char* kUsage =
    "Usage: adapter-sim [OPTION]\n"
    "Play the ATtiny13 measuring adapter of quillet and vanterm on a pseudo-terminal.\n"
    "\n"
    "The first line of standard output is the path of the terminal, alone: type it\n"
    "into the port box beside \"COM\" and press \"Open COM\". Nothing else is written\n"
    "there. Each request (the lead byte 5, a factor, a command byte) is answered at\n"
    "the pace of 9600 baud, 8N1, about 1.04 ms a byte:\n"
    "\n"
    "  104  62 samples of pin PB4 (0 or 16), a square wave\n"
    "  105  31 pairs: PB4 (0 or 16), then PB3 (0 or 8)\n"
    "  100  61 samples of input ADC2 (0 to 255, 255 = 5 V), a sine\n"
    "  101  31 pairs: ADC3 (a triangle), then ADC2\n"
    "\n"
    "The pins are sampled every factor ticks and the analog inputs every 2^factor\n"
    "ticks, so a larger factor shows more periods. Other bytes are ignored. The\n"
    "port may be closed and opened again as often as wished.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status:\n"
    "  0  ended by SIGINT or SIGTERM\n"
    "  1  no pseudo-terminal could be had\n"
    "  2  a wrong argument\n";

#ifndef ADAPTER_SIM_VERSION
// A build that defines no version still compiles, and --version then prints "adapter-sim unknown".
#define ADAPTER_SIM_VERSION "unknown"
#endif

// The longest wait of one receive call. A signal that lands after keepServing() was tested but
// before the wait begins is noticed once this time is up.
constexpr std::chrono::milliseconds kStopCheck{50};

// Written in a signal handler and read in the loop: sig_atomic_t makes the write indivisible, and
// volatile makes the loop read it afresh each time.
volatile std::sig_atomic_t gStopRequested = 0;

// Only sets the flag, since little else is allowed in a signal handler. The real ending is the
// normal return through main, where the destructor of PtyLine closes the terminal.
void requestStop(int)
{
    gStopRequested = 1;
}

void installStopHandlers()
{
    // The zeroed sa_flags leave out SA_RESTART, so a read or write that a signal interrupts fails
    // with EINTR instead of starting over.
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader of the first line may go away; that must not end the adapter.
    std::signal(SIGPIPE, SIG_IGN);
}

// Also handed to sendPaced, which asks before each byte. A reply of 62 bytes takes about 65 ms,
// and a stop request need not wait for its end.
bool keepServing()
{
    return gStopRequested == 0;
}

void serve(simulator::PtyLine& line)
{
    simulator::SimulatedAdapter adapter;
    while (keepServing()) {
        const std::vector<std::uint8_t> received = line.receive(kStopCheck);
        // Must come before the new bytes are fed in. If a program sent 5 and 4 and then closed the
        // port, the next program's lead byte 5 would otherwise be taken as the command.
        if (line.closedByProgram())
            adapter.reset();
        for (const std::uint8_t byte : received) {
            // Read anew for each byte, not once per batch: a request queued behind another one
            // then starts its pace after the earlier reply, not at a time already past.
            const auto arrival = std::chrono::steady_clock::now();
            const std::vector<std::uint8_t> reply = adapter.receive(byte);
            if (!reply.empty())
                line.sendPaced(reply, arrival, keepServing);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("adapter-sim %s\n", ADAPTER_SIM_VERSION);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "adapter-sim: unknown argument '%s'\n", argv[1]);
        std::fputs("Try 'adapter-sim --help' for more information.\n", stderr);
        return 2;
    }

    // Before the path is printed, so a script may send SIGTERM as soon as it has read the line and
    // still get exit status 0.
    installStopHandlers();
    std::optional<simulator::PtyLine> line = simulator::PtyLine::open();
    if (!line) {
        std::perror("adapter-sim: openpty");
        return 1;
    }
    // Scripts read this line and nothing else.
    std::printf("%s\n", line->portPath().c_str());
    // Into a pipe, stdout is fully buffered, and serve() runs until a signal comes; without the
    // flush the reader would wait for the path all that time.
    std::fflush(stdout);

    serve(*line);
    return 0;
}
