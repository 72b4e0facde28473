// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "acquisition/serial_port.h"
#include "display/forms_api.h"

namespace acquisition {

inline constexpr const char* kStatusClosed = "geschlossen";
inline constexpr const char* kStatusOpened = "geöffnet";
inline constexpr const char* kPortUnavailableMessage = "Schnittstelle nicht verfügbar";

// Opens and closes the adapter's port from the port box and shows the status.
// Both buttons always work: "Open COM" while a port is open reopens, "Close
// COM" with none open is harmless.
class PortConnection {
public:
    struct Controls {
        forms::TextControl& portBox;     // Text1
        forms::TextControl& statusLabel; // Label1
        forms::MessageBoxService& messages;
        std::string programName;         // title of the message box
    };

    PortConnection(SerialPort& port, Controls controls, double& sampleCount, double& openResult);

    // Window load: status "geschlossen", RTS on (no port is open yet).
    void load();
    // "Open COM": opens "COM" + port text + ":9600,N,8,1", reports a failure,
    // then sets up timing, time-out, RTS and DTR whatever the result.
    void open();
    // "Close COM".
    void close();
    // Window unload: closes the port, open or not.
    void unload();

    static std::string modeTextFor(const std::string& portText);

private:
    SerialPort& port_;
    Controls controls_;
    double& sampleCount_;
    double& openResult_;
};

} // namespace acquisition
