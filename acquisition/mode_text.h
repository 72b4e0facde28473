// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace acquisition {

enum class Parity { None, Even, Odd };

// The line settings of a mode text: "9600,N,8,1".
struct LineSettings {
    int baudRate = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1;

    bool operator==(const LineSettings&) const = default;
};

// A mode text taken apart: "COM" + portText + ":" + settings.
struct ModeText {
    std::string portText;
    LineSettings settings;
};

// Longest port text accepted; a device path or name is never near it.
inline constexpr std::size_t kMaxPortTextLength = 255;
// Port numbers 1..kMaxPortNumber name ttyS0..ttyS<kMaxPortNumber-1>.
inline constexpr int kMaxPortNumber = 256;

// Baud rates 110..115200 of the usual series, parity N/E/O (either case),
// 7 or 8 data bits, 1 or 2 stop bits, nothing else.
std::optional<LineSettings> parseLineSettings(std::string_view settings);

// Splits "COM<port>:<settings>". The port text must be printable ASCII
// without blanks, at most kMaxPortTextLength bytes; it is not resolved here.
std::optional<ModeText> parseModeText(std::string_view modeText);

// Turns a port text into a device path without touching the file system:
// a number n names <deviceDir>/ttyS<n-1>, a text starting with "/" is a path,
// a plain device name (letters, digits, '_', '-', '.'; not a number, not "."
// or "..") names <deviceDir>/<name>. Anything else has no path.
class PortResolver {
public:
    explicit PortResolver(std::filesystem::path deviceDir = "/dev");

    std::optional<std::filesystem::path> devicePath(std::string_view portText) const;
    const std::filesystem::path& deviceDir() const { return deviceDir_; }

private:
    std::filesystem::path deviceDir_;
};

} // namespace acquisition
