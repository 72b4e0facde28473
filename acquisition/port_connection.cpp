// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/port_connection.h"

#include <utility>

#include "acquisition/adapter_protocol.h"

namespace acquisition {

PortConnection::PortConnection(SerialPort& port, Controls controls, double& sampleCount,
                               double& openResult)
    : port_(port), controls_(std::move(controls)), sampleCount_(sampleCount), openResult_(openResult)
{
}

void PortConnection::load()
{
    controls_.statusLabel.setText(kStatusClosed);
    port_.RTS(1);
}

void PortConnection::open()
{
    sampleCount_ = 0;
    openResult_ = port_.OPENCOM(modeTextFor(controls_.portBox.text()));
    // OPENCOM closes any earlier port first, so after a failure none is open.
    const bool opened = openResult_ != 0;
    controls_.statusLabel.setText(opened ? kStatusOpened : kStatusClosed);
    if (!opened)
        controls_.messages.showMessage(controls_.programName, kPortUnavailableMessage);

    // The same set-up after every attempt, also a failed one.
    port_.TIMEINIT();
    port_.TIMEOUTS(adapter::kReadTimeout);
    port_.RTS(1);
    port_.DTR(1);
}

void PortConnection::close()
{
    port_.CLOSECOM();
    controls_.statusLabel.setText(kStatusClosed);
    sampleCount_ = 0;
}

void PortConnection::unload()
{
    port_.CLOSECOM();
}

std::string PortConnection::modeTextFor(const std::string& portText)
{
    // The port text goes in unchanged: a text that names no port fails in OPENCOM.
    return "COM" + portText + adapter::kLineSettings;
}

} // namespace acquisition
