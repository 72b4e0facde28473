// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/port_finder.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace acquisition {

namespace fs = std::filesystem;

namespace {

// The first line of a small sysfs file, without its line end.
std::optional<std::string> readFirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The n of "<prefix><n>", for names made of the prefix and decimal digits only.
std::optional<unsigned> numberAfter(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    unsigned number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc{} || end != last || *first == '+')
        return std::nullopt;
    return number;
}

struct NumberedName {
    unsigned number;
    std::string name;
};

// The "<prefix><n>" entries of a folder, in the order of n (ttyUSB2 before ttyUSB10).
std::vector<NumberedName> numberedEntries(const fs::path& folder, const std::string& prefix)
{
    std::vector<NumberedName> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (const auto number = numberAfter(name, prefix))
            found.push_back({*number, std::move(name)});
    }
    std::sort(found.begin(), found.end(),
              [](const NumberedName& a, const NumberedName& b) { return a.number < b.number; });
    return found;
}

bool isPresent(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

fs::path classTty(const fs::path& sysRoot, const std::string& name)
{
    return sysRoot / "class" / "tty" / name;
}

// A USB tty's device link leads to its interface (ttyACM) or to a port below
// the interface (ttyUSB); the USB device itself, the first folder up with an
// idVendor, holds the product name. Searching further would find the hub's.
std::optional<std::string> usbProductName(const fs::path& sysRoot, const std::string& name)
{
    std::error_code error;
    fs::path folder = fs::canonical(classTty(sysRoot, name) / "device", error);
    if (error)
        return std::nullopt;
    for (int level = 0; level < 3; ++level, folder = folder.parent_path()) {
        if (!isPresent(folder / "idVendor"))
            continue;
        const std::string product = readFirstLine(folder / "product").value_or("");
        if (product.empty())
            return std::nullopt;
        return product;
    }
    return std::nullopt;
}

// The 8250 driver registers ttyS0 up to its configured port count whether or
// not a UART answers there; a port without a chip keeps the type 0
// (PORT_UNKNOWN). So a ttyS port is real when its sysfs "type" is a non-zero
// number. A driver that offers no "type" counts when the port has a device
// link that is not the serial8250 platform device, the home of the phantoms.
bool hasRealUart(const fs::path& sysRoot, const std::string& name)
{
    const fs::path tty = classTty(sysRoot, name);
    if (const auto type = readFirstLine(tty / "type")) {
        unsigned number = 0;
        const auto [end, error] = std::from_chars(type->data(), type->data() + type->size(), number);
        if (error == std::errc{} && end == type->data() + type->size())
            return number != 0;
    }
    std::error_code error;
    const fs::path device = fs::read_symlink(tty / "device", error);
    return !error && device.filename() != "serial8250";
}

// The ttys the kernel writes its messages to: opening one disturbs the machine.
std::vector<std::string> consoleTtys(const fs::path& sysRoot)
{
    std::vector<std::string> names;
    std::istringstream active(readFirstLine(classTty(sysRoot, "console") / "active").value_or(""));
    for (std::string name; active >> name;)
        names.push_back(name);
    return names;
}

void addStableLinks(std::vector<FoundPort>& ports, const fs::path& devRoot)
{
    const fs::path byId = devRoot / "serial" / "by-id";
    std::vector<FoundPort> links;
    std::error_code error;
    for (fs::directory_iterator it(byId, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        fs::path target = fs::read_symlink(it->path(), linkError);
        if (linkError)
            continue;
        if (target.is_relative())
            target = (byId / target).lexically_normal();
        if (!isPresent(target))
            continue; // a link left behind by an adapter just pulled out
        links.push_back({it->path().string(), "link to " + target.string()});
    }
    std::sort(links.begin(), links.end(),
              [](const FoundPort& a, const FoundPort& b) { return a.textToType < b.textToType; });
    ports.insert(ports.end(), links.begin(), links.end());
}

void addUsbPorts(std::vector<FoundPort>& ports, const fs::path& devRoot, const fs::path& sysRoot,
                 const std::string& prefix, const std::string& kind)
{
    for (const NumberedName& entry : numberedEntries(devRoot, prefix)) {
        const auto product = usbProductName(sysRoot, entry.name);
        ports.push_back({entry.name, product ? kind + ": " + *product : kind});
    }
}

void addUarts(std::vector<FoundPort>& ports, const fs::path& devRoot, const fs::path& sysRoot)
{
    const std::vector<std::string> consoles = consoleTtys(sysRoot);
    for (const NumberedName& entry : numberedEntries(sysRoot / "class" / "tty", "ttyS")) {
        if (!isPresent(devRoot / entry.name) || !hasRealUart(sysRoot, entry.name))
            continue;
        std::string description = "built-in serial port " + entry.name;
        if (std::find(consoles.begin(), consoles.end(), entry.name) != consoles.end())
            description += ", in use as the system console";
        // The port box counts serial ports from 1: "1" is ttyS0.
        ports.push_back({std::to_string(entry.number + 1), std::move(description)});
    }
}

} // namespace

std::vector<FoundPort> FindSerialPorts(const fs::path& devRoot, const fs::path& sysRoot)
{
    std::vector<FoundPort> ports;
    addStableLinks(ports, devRoot);
    addUsbPorts(ports, devRoot, sysRoot, "ttyUSB", "USB serial adapter");
    addUsbPorts(ports, devRoot, sysRoot, "ttyACM", "USB serial device (CDC ACM)");
    addUarts(ports, devRoot, sysRoot);
    return ports;
}

std::string PortListToolTip(const std::vector<FoundPort>& ports)
{
    if (ports.empty()) {
        return "No serial port found.\n"
               "Is the adapter plugged in?\n"
               "Opening a port needs permission to the device: membership of the\n"
               "dialout group (sudo usermod -aG dialout $USER, then log in again).";
    }
    std::string text = "Serial ports on this computer (type one into the box):";
    for (const FoundPort& port : ports)
        text += "\n  " + port.textToType + "  (" + port.description + ")";
    return text;
}

std::string PortBoxToolTip()
{
    return PortListToolTip(FindSerialPorts());
}

} // namespace acquisition
