// SPDX-License-Identifier: GPL-3.0-or-later
// How long a READBYTE on a silent line takes with the adapter's 300 ms
// time-out: the captures' worst case per missing byte. Usage:
//   bench_read_timeout [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "acquisition/posix_serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kDefaultRounds = 15;
constexpr std::int16_t kTimeoutMs = 300;

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;

    // A raw pty whose master stays silent stands in for an adapter that does
    // not answer.
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }

    acquisition::PosixSerialPort port;
    if (port.OPENCOM(std::string("COM") + name + ":9600,N,8,1") == 0) {
        std::fprintf(stderr, "cannot open %s\n", name);
        return 1;
    }
    port.TIMEOUTS(kTimeoutMs);

    std::vector<double> waits;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const std::int16_t result = port.READBYTE();
        waits.push_back(Milliseconds(Clock::now() - start).count());
        if (result != -1) {
            std::fprintf(stderr, "silent line gave a byte: %d\n", result);
            return 1;
        }
    }
    port.CLOSECOM();
    ::close(slave);
    ::close(master);

    std::sort(waits.begin(), waits.end());
    const std::size_t middle = waits.size() / 2;
    const double median = waits.size() % 2 ? waits[middle] : (waits[middle - 1] + waits[middle]) / 2;
    std::printf("silent READBYTE, time-out %d ms, %d rounds\n", kTimeoutMs, rounds);
    std::printf("median %.3f ms\n", median);
    std::printf("deviation of median from %d ms: %+.3f ms\n", kTimeoutMs, median - kTimeoutMs);
    std::printf("min %.3f ms, max %.3f ms\n", waits.front(), waits.back());
    return 0;
}
