// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace acquisition {

// Where the console check looks; tests point both at a fake tree.
struct SystemFolders {
    std::filesystem::path deviceDir = "/dev";
    std::filesystem::path sysDir = "/sys";
    std::filesystem::path procDir = "/proc";
};

// Device numbers of the consoles the kernel writes to: each name listed in
// <sysDir>/class/tty/console/active, resolved through <deviceDir>/<name> and
// <sysDir>/class/tty/<name>/dev, and whatever <deviceDir>/console is (in a
// container it may stand for a pty). Only stats and reads text files: no
// device is opened.
std::vector<dev_t> activeConsoleDevices(const SystemFolders& folders);

// The device number of the caller's controlling terminal (the tty_nr field of
// <procDir>/self/stat), or nothing when it has none.
std::optional<dev_t> controllingTerminalDevice(const SystemFolders& folders);

// True for a device the serial component must never open, compared by device
// number so that any link or other name of it is caught: an active console,
// /dev/console (5:1), /dev/tty (5:0) and the caller's own terminal by its real
// name (a /dev/pts/N the program was started from), and the virtual consoles
// tty0..tty63 (4:0..4:63). Other ptys and serial lines that are not consoles
// pass.
bool isConsoleDevice(dev_t device, const SystemFolders& folders = {});

} // namespace acquisition
