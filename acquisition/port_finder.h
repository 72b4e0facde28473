// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace acquisition {

// One serial port present on this machine, in the form the port box accepts.
struct FoundPort {
    std::string textToType;  // "3" for ttyS2, "ttyUSB0", or a full by-id link path
    std::string description; // a few words telling the ports apart
    bool operator==(const FoundPort&) const = default;
};

// Lists the serial ports below devRoot, in this order: the stable links in
// serial/by-id (each with the device it points to), then ttyUSB* and ttyACM*,
// then the ttyS* ports with a UART behind them. Reads directory entries,
// links and small files below sysRoot only: it opens no device and cannot
// block on one. Never throws; an unreadable tree gives fewer ports.
std::vector<FoundPort> FindSerialPorts(const std::filesystem::path& devRoot = "/dev",
                                       const std::filesystem::path& sysRoot = "/sys");

// The port box's tooltip: a heading and one line per port, or, with none,
// the usual reasons why none was found.
std::string PortListToolTip(const std::vector<FoundPort>& ports);

// The tooltip for the ports of this machine, found afresh on every call.
std::string PortBoxToolTip();

} // namespace acquisition
