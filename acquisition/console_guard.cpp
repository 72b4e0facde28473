// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/console_guard.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace acquisition {

namespace {

// Fixed numbers of the Linux tty devices that are always a console.
constexpr unsigned kTtyAuxMajor = 5;
constexpr unsigned kControllingTtyMinor = 0; // /dev/tty
constexpr unsigned kConsoleMinor = 1;        // /dev/console
constexpr unsigned kVirtualConsoleMajor = 4;
constexpr unsigned kLastVirtualConsoleMinor = 63; // tty0..tty63; ttyS0 is 4:64

// A name from the active list is used as one path element only.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".."
        && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                   || c == '-' || c == '.';
           });
}

std::optional<dev_t> characterDeviceAt(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    return info.st_rdev;
}

// Reads "major:minor" as the kernel writes it into a sysfs dev file.
std::optional<dev_t> deviceNumberIn(const std::filesystem::path& devFile)
{
    std::ifstream in(devFile);
    std::string text;
    if (!(in >> text))
        return std::nullopt;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    unsigned major = 0;
    unsigned minor = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto majorEnd = std::from_chars(begin, begin + colon, major);
    const auto minorEnd = std::from_chars(begin + colon + 1, end, minor);
    if (majorEnd.ec != std::errc{} || majorEnd.ptr != begin + colon || minorEnd.ec != std::errc{}
        || minorEnd.ptr != end)
        return std::nullopt;
    return makedev(major, minor);
}

} // namespace

std::vector<dev_t> activeConsoleDevices(const SystemFolders& folders)
{
    std::vector<dev_t> devices;
    std::ifstream active(folders.sysDir / "class" / "tty" / "console" / "active");
    for (std::string name; active >> name;) {
        if (!isPlainName(name))
            continue;
        // Both ways of naming it, so a renamed node or a missing one in the
        // device folder cannot hide the console.
        if (const auto device = characterDeviceAt(folders.deviceDir / name))
            devices.push_back(*device);
        if (const auto device = deviceNumberIn(folders.sysDir / "class" / "tty" / name / "dev"))
            devices.push_back(*device);
    }
    if (const auto device = characterDeviceAt(folders.deviceDir / "console"))
        devices.push_back(*device);
    return devices;
}

std::optional<dev_t> controllingTerminalDevice(const SystemFolders& folders)
{
    std::ifstream in(folders.procDir / "self" / "stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // "pid (comm) state ppid pgrp session tty_nr ...": comm may hold blanks
    // and parentheses, so count the fields from its closing parenthesis.
    const std::size_t commEnd = line.rfind(')');
    if (commEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(commEnd + 1));
    std::string state;
    long long parent = 0;
    long long group = 0;
    long long session = 0;
    long long ttyNumber = 0;
    if (!(fields >> state >> parent >> group >> session >> ttyNumber) || ttyNumber <= 0)
        return std::nullopt;
    // The kernel encodes it as the old 32-bit dev_t: minor bits 0-7 and 20-31, major bits 8-19.
    const auto encoded = static_cast<unsigned long long>(ttyNumber);
    const unsigned major = (encoded >> 8) & 0xfff;
    const unsigned minor = (encoded & 0xff) | ((encoded >> 12) & 0xfff00);
    return makedev(major, minor);
}

bool isConsoleDevice(dev_t device, const SystemFolders& folders)
{
    const unsigned major = ::major(device);
    const unsigned minor = ::minor(device);
    if (major == kTtyAuxMajor && (minor == kControllingTtyMinor || minor == kConsoleMinor))
        return true;
    if (major == kVirtualConsoleMajor && minor <= kLastVirtualConsoleMinor)
        return true;
    if (controllingTerminalDevice(folders) == device)
        return true;
    const auto consoles = activeConsoleDevices(folders);
    return std::find(consoles.begin(), consoles.end(), device) != consoles.end();
}

} // namespace acquisition
