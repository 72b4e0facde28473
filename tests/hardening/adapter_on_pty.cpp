// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/hardening/adapter_on_pty.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "acquisition/adapter_protocol.h"

namespace hardening {

namespace {

// SENDBYTE waits until its byte left the program's side; the master may
// see it a moment later. Only a byte sent with no port open waits it out.
constexpr std::chrono::milliseconds kSentByteWait{2000};

} // namespace

// Plugs in at once, so portText has a pty to name from the start. The port is kept by reference
// and must outlive this object.
AdapterOnPty::AdapterOnPty(acquisition::SerialPort& port) : port_(port)
{
    plugIn();
}

void AdapterOnPty::plugIn()
{
    // Assigning the new pair destroys the old one. All that belonged to the old line is reset with
    // it: a half received request, plans not yet carried out and the unplugged mark.
    pty_ = std::make_unique<testsupport::PtyPair>();
    // Only the program holds the slave: a hang-up then reaches it alone.
    pty_->releaseSlave();
    adapter_.reset();
    unplugAtSentByte_.reset();
    unplugAfterReplyBytes_.reset();
    sentOfRequest_ = 0;
    repliedBytesLeft_ = -1;
    unplugged_ = false;
}

std::string AdapterOnPty::modeText() const
{
    return "COM" + portText() + adapter::kLineSettings;
}

void AdapterOnPty::unplugDuringRequest(int sentBytes)
{
    // Takes 1 or more, since the count is raised before it is compared. A number beyond the length
    // of a request never matches, because the count returns to 0 with each reply.
    unplugAtSentByte_ = sentBytes;
}

void AdapterOnPty::unplugDuringReply(int replyBytes)
{
    unplugAfterReplyBytes_ = replyBytes;
}

std::vector<std::int16_t> AdapterOnPty::expectedReply(std::uint8_t factor, std::uint8_t command)
{
    // The unsigned bytes are widened to 16 bits, so 255 stays 255 and cannot be confused with the
    // -1 of a read that got nothing.
    const std::vector<std::uint8_t> reply = simulator::SimulatedAdapter::replyTo(factor, command);
    return {reply.begin(), reply.end()};
}

std::int16_t AdapterOnPty::OPENCOM(std::string_view modeText)
{
    // An unfinished request does not survive an opening. Adapter and counter are reset together,
    // or the count would no longer tell the position within the request. Plans to unplug stay
    // armed.
    adapter_.reset();
    sentOfRequest_ = 0;
    return port_.OPENCOM(modeText);
}

void AdapterOnPty::CLOSECOM()
{
    port_.CLOSECOM();
}

void AdapterOnPty::TIMEINIT()
{
    port_.TIMEINIT();
}

void AdapterOnPty::TIMEOUTS(std::int16_t milliseconds)
{
    port_.TIMEOUTS(milliseconds);
}

void AdapterOnPty::SENDBYTE(std::int16_t value)
{
    // The byte has to be sent first, as takeSentByte then fetches it from the master side. After
    // the hang-up that side is gone, so the byte is only forwarded.
    port_.SENDBYTE(value);
    if (unplugged_)
        return;
    takeSentByte();
}

std::int16_t AdapterOnPty::READBYTE()
{
    const std::int16_t value = port_.READBYTE();
    // The byte is fetched before the line is cut, so the hang-up cannot swallow it. With 20
    // planned, the 20th call returns its byte and unplugs, and the 21st meets the hang-up. At -1
    // nothing is counted.
    if (repliedBytesLeft_ > 0 && --repliedBytesLeft_ == 0)
        unplug();
    return value;
}

void AdapterOnPty::DELAY(double milliseconds)
{
    if (pauses_)
        port_.DELAY(milliseconds);
}

void AdapterOnPty::RTS(std::int16_t on)
{
    port_.RTS(on);
}

void AdapterOnPty::DTR(std::int16_t on)
{
    port_.DTR(on);
}

void AdapterOnPty::discardInput()
{
    port_.discardInput();
}

void AdapterOnPty::takeSentByte()
{
    const std::vector<std::uint8_t> sent = pty_->read(1, kSentByteWait);
    if (sent.empty())
        return; // no port open: the byte went nowhere
    ++sentOfRequest_;
    // Checked before the adapter sees the byte: unplugging at the last byte of a request therefore
    // means that no reply is made at all.
    if (unplugAtSentByte_ && sentOfRequest_ == *unplugAtSentByte_) {
        unplug();
        return;
    }
    // Stays empty until the request is complete, which is why a reply also marks the point where
    // the count starts again.
    std::vector<std::uint8_t> reply = adapter_.receive(sent.front());
    if (reply.empty())
        return;
    sentOfRequest_ = 0;
    if (unplugAfterReplyBytes_) {
        // The minimum keeps resize from padding with zeros: a plan for 100 bytes leaves a 60 byte
        // reply whole, and the hang-up follows its 60th byte.
        reply.resize(std::min(reply.size(), std::size_t(*unplugAfterReplyBytes_)));
        repliedBytesLeft_ = int(reply.size());
        unplugAfterReplyBytes_.reset();
        // With nothing to read, READBYTE would never count down to the hang-up, so it has to
        // happen here.
        if (reply.empty()) {
            unplug();
            return;
        }
    }
    pty_->write(reply);
}

void AdapterOnPty::unplug()
{
    // The flag keeps later SENDBYTE calls away from the closed master, and -1 keeps later reads
    // from unplugging a second time.
    pty_->hangUp();
    unplugged_ = true;
    repliedBytesLeft_ = -1;
}

int OpenDescriptorCount()
{
    namespace fs = std::filesystem;
    // The iterator's own descriptor for the folder is counted as well. That happens in every
    // reading, so it cancels out when two are compared.
    return int(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long sizePages = 0;
    long residentPages = 0;
    // statm counts in pages, the resident ones in the second field. If it cannot be read the
    // result is 0.
    statm >> sizePages >> residentPages;
    return residentPages * ::sysconf(_SC_PAGESIZE);
}

ResourceUse CurrentResourceUse()
{
    return {OpenDescriptorCount(), ResidentBytes()};
}

std::string ResourceGrowth(const ResourceUse& before, const ResourceUse& after, int descriptorSlack,
                           long residentSlackBytes)
{
    std::string growth;
    // Growth up to the slack passes: from 10 with a slack of 2, 12 is accepted and 13 is reported.
    if (after.descriptors > before.descriptors + descriptorSlack)
        growth += "descriptors " + std::to_string(before.descriptors) + " -> " + std::to_string(after.descriptors) + "; ";
    if (kResidentMemoryShowsLeaks && after.residentBytes > before.residentBytes + residentSlackBytes)
        growth += "resident " + std::to_string(before.residentBytes / 1024) + " -> "
            + std::to_string(after.residentBytes / 1024) + " KiB";
    return growth;
}

} // namespace hardening
