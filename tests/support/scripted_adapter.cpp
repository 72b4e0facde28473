// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripted_adapter.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "acquisition/adapter_protocol.h"

namespace testsupport {

namespace {
// How often the thread looks at its stop flag while nothing arrives.
constexpr int kStopCheckMs = 10;
} // namespace

// The thread starts inside the initialiser list and uses the other members at once. This holds
// because thread_ is declared last in the class, and members are initialised in order of
// declaration.
ScriptedAdapter::ScriptedAdapter(std::vector<AdapterExchange> script)
    : script_(std::move(script)), thread_(&ScriptedAdapter::run, this)
{
}

ScriptedAdapter::~ScriptedAdapter()
{
    // Must come before join, since run loops until it sees the flag. Joining here keeps the pty
    // and the mutex alive until the thread has ended.
    stop_ = true;
    thread_.join();
}

std::string ScriptedAdapter::modeText() const
{
    return "COM" + portPath() + adapter::kLineSettings;
}

bool ScriptedAdapter::waitPlayed(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a script that has already played returns true at
    // once.
    return playedChanged_.wait_for(lock, timeout, [this] { return played_; });
}

std::vector<ReceivedByte> ScriptedAdapter::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::uint8_t> ScriptedAdapter::receivedValues() const
{
    std::vector<std::uint8_t> values;
    for (const ReceivedByte& byte : received())
        values.push_back(byte.value);
    return values;
}

// Reads one byte at a time so that each gets its own arrival time.
bool ScriptedAdapter::receiveOne()
{
    pollfd p{pty_.masterFd(), POLLIN, 0};
    const int ready = poll(&p, 1, kStopCheckMs);
    if (ready <= 0)
        return false;
    if (!(p.revents & POLLIN)) {
        // A hang-up with nothing to read would wake poll at once: wait instead.
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopCheckMs));
        return false;
    }
    std::uint8_t value = 0;
    if (::read(pty_.masterFd(), &value, 1) != 1)
        return false;
    // Taken before the lock, so waiting for the mutex does not shift the arrival time.
    const auto arrival = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    received_.push_back({value, arrival});
    return true;
}

void ScriptedAdapter::run()
{
    std::size_t expected = 0;
    for (const AdapterExchange& exchange : script_) {
        // A running total, compared with all bytes received so far: two exchanges of 3 wait for 3
        // and then for 6. Bytes that arrive early count towards the next exchange.
        expected += exchange.requestBytes;
        while (!stop_) {
            {
                // Released before receiveOne, which locks the same non-recursive mutex itself.
                std::lock_guard lock(mutex_);
                if (received_.size() >= expected)
                    break;
            }
            receiveOne();
        }
        // The loop ends either on a full request or on the stop flag; only the first may be
        // answered.
        if (stop_)
            return;
        pty_.write(exchange.reply);
    }
    {
        std::lock_guard lock(mutex_);
        played_ = true;
    }
    playedChanged_.notify_all();
    while (!stop_)
        receiveOne();
}

} // namespace testsupport
