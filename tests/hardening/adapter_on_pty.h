// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/serial_port.h"
#include "simulator/simulated_adapter.h"
#include "tests/support/pty_pair.h"

namespace hardening {

// The simulated adapter on the master side of a pty, played within the
// program's own calls: the real serial component opens the slave, and this
// stand-in around it hands each byte the program sent to the adapter logic,
// which answers a complete request at once. No thread and no pacing, so a
// run of hundreds of captures is quick and a hang-up lands exactly where a
// test puts it.
class AdapterOnPty : public acquisition::SerialPort {
public:
    // Forwards every call to port, the component under test.
    explicit AdapterOnPty(acquisition::SerialPort& port);

    // What to type into the port box.
    const std::string& portText() const { return pty_->slavePath(); }
    std::string modeText() const;

    // Forward DELAY or skip it; a long run has no use for the pauses.
    void setPauses(bool on) { pauses_ = on; }
    // The adapter is unplugged (the master closed) once the program has sent
    // this many bytes of the next request.
    void unplugDuringRequest(int sentBytes);
    // The next reply stops after this many bytes; once the program has read
    // them the adapter is unplugged.
    void unplugDuringReply(int replyBytes);
    bool unplugged() const { return unplugged_; }
    // A fresh adapter on a new pty (a new portText), as a user plugging the
    // board in again, where it gets a new device name.
    void plugIn();

    // The whole reply the adapter would give, as the program should list it.
    static std::vector<std::int16_t> expectedReply(std::uint8_t factor, std::uint8_t command);

    std::int16_t OPENCOM(std::string_view modeText) override;
    void CLOSECOM() override;
    void TIMEINIT() override;
    void TIMEOUTS(std::int16_t milliseconds) override;
    void SENDBYTE(std::int16_t value) override;
    std::int16_t READBYTE() override;
    void DELAY(double milliseconds) override;
    void RTS(std::int16_t on) override;
    void DTR(std::int16_t on) override;
    void discardInput() override;

private:
    void takeSentByte();
    void unplug();

    acquisition::SerialPort& port_;
    std::unique_ptr<testsupport::PtyPair> pty_;
    simulator::SimulatedAdapter adapter_;
    bool pauses_ = true;
    std::optional<int> unplugAtSentByte_;
    std::optional<int> unplugAfterReplyBytes_;
    int sentOfRequest_ = 0;
    int repliedBytesLeft_ = -1; // reads until the hang-up, -1: none planned
    bool unplugged_ = false;
};

// Open descriptors and resident memory of this process, from /proc/self.
int OpenDescriptorCount();
long ResidentBytes();

struct ResourceUse {
    int descriptors = 0;
    long residentBytes = 0;
};
ResourceUse CurrentResourceUse();

// What grew past its slack between two readings ("" when nothing did), for a
// long run's failure message. Resident memory counts only where it can show
// a leak (see below).
std::string ResourceGrowth(const ResourceUse& before, const ResourceUse& after, int descriptorSlack,
                           long residentSlackBytes);

// AddressSanitizer keeps freed memory in quarantine, so the resident memory
// grows without any leak; in that build LeakSanitizer finds the leaks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryShowsLeaks = false;
#else
inline constexpr bool kResidentMemoryShowsLeaks = true;
#endif

} // namespace hardening
