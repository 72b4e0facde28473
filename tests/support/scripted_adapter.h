// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_pair.h"

namespace testsupport {

// One step of the adapter's script: wait for the request, then answer.
struct AdapterExchange {
    std::size_t requestBytes = 3;
    // Written in one go once the request is in; empty keeps the adapter
    // silent, more bytes than the capture reads make an overlong reply.
    std::vector<std::uint8_t> reply;
};

struct ReceivedByte {
    std::uint8_t value;
    std::chrono::steady_clock::time_point arrival;
};

// An adapter on the master side of a pty that plays its script on a
// background thread: the program under test opens portPath() through the
// real serial component. Every byte the program sends is kept with the time
// it arrived, also bytes after the script has played.
class ScriptedAdapter {
public:
    explicit ScriptedAdapter(std::vector<AdapterExchange> script);
    ~ScriptedAdapter(); // stops the thread
    ScriptedAdapter(const ScriptedAdapter&) = delete;
    ScriptedAdapter& operator=(const ScriptedAdapter&) = delete;

    const std::string& portPath() const { return pty_.slavePath(); }
    // The text OPENCOM takes for this port.
    std::string modeText() const;

    // True once every exchange of the script has been answered.
    bool waitPlayed(std::chrono::milliseconds timeout);
    std::vector<ReceivedByte> received() const;
    std::vector<std::uint8_t> receivedValues() const;

private:
    void run();
    bool receiveOne();

    PtyPair pty_;
    std::vector<AdapterExchange> script_;
    mutable std::mutex mutex_;
    std::condition_variable playedChanged_;
    bool played_ = false;
    std::vector<ReceivedByte> received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
