// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A raw pseudo-terminal pair for tests: the program opens slavePath() through
// the real serial component, the test plays the adapter on the master side.
class PtyPair {
public:
    PtyPair();  // aborts the test binary if no pty can be had
    ~PtyPair(); // closes both ends
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    // Writes bytes to the program's side.
    void write(const std::vector<std::uint8_t>& bytes);
    // Reads up to count bytes the program sent, waiting at most timeout in all.
    std::vector<std::uint8_t> read(std::size_t count, std::chrono::milliseconds timeout);
    // Closes the master: the program's side sees a hang-up.
    void hangUp();
    // Closes the slave fd kept open by the pair (so only the program holds it).
    void releaseSlave();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace testsupport
