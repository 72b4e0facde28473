// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/mode_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace acquisition {

namespace {

// Takes a text such as "COM3:9600,N,8,1" apart and turns its port part into a device path, working
// on strings alone. parseModeText cuts the text in two and leaves the second half to
// parseLineSettings; PortResolver::devicePath then takes the port text as a separate step.
// Whatever does not fit yields nullopt, not a default or a partial result. devicePath repeats the
// length and character checks because it can be called with a text that never passed
// parseModeText.
constexpr std::string_view kPrefix = "COM";
// Each rate has a case in speedFor (posix_serial_port.cpp); one added only here would parse, but
// the open would then fail in applyLineSettings.
constexpr std::array kBaudRates{110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Parses a whole text of decimal digits; a sign, blank or anything else fails.
std::optional<int> wholeNumber(std::string_view text)
{
    // from_chars would accept a leading '-', so the digits are checked first; what is left for it
    // to refuse is a number beyond int.
    if (!allDigits(text))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isPrintableAscii(char c)
{
    // Bytes from 0x80 up fail whether char is signed (negative, so below ' ') or unsigned (above
    // 0x7f).
    return c > ' ' && c < 0x7f;
}

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.';
}

std::optional<Parity> parityFrom(std::string_view text)
{
    if (text == "N" || text == "n")
        return Parity::None;
    if (text == "E" || text == "e")
        return Parity::Even;
    if (text == "O" || text == "o")
        return Parity::Odd;
    return std::nullopt;
}

} // namespace

std::optional<LineSettings> parseLineSettings(std::string_view settings)
{
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = settings.find(',', start);
        // Tested before the store, so the index stays inside the array; a trailing comma, as in
        // "9600,N,8,1,", counts as a fifth field.
        if (count == fields.size())
            return std::nullopt; // a fifth field
        fields[count++] = settings.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (count != fields.size())
        return std::nullopt;

    const auto baud = wholeNumber(fields[0]);
    const auto parity = parityFrom(fields[1]);
    const auto dataBits = wholeNumber(fields[2]);
    const auto stopBits = wholeNumber(fields[3]);
    if (!baud || std::find(kBaudRates.begin(), kBaudRates.end(), *baud) == kBaudRates.end())
        return std::nullopt;
    if (!parity || !dataBits || (*dataBits != 7 && *dataBits != 8) || !stopBits || (*stopBits != 1 && *stopBits != 2))
        return std::nullopt;
    return LineSettings{*baud, *parity, *dataBits, *stopBits};
}

std::optional<ModeText> parseModeText(std::string_view modeText)
{
    if (!modeText.starts_with(kPrefix))
        return std::nullopt;
    // The settings never hold a ':', so the last one ends the port text; a
    // device path may hold one (the by-path links do).
    const std::size_t colon = modeText.rfind(':');
    if (colon == std::string_view::npos || colon < kPrefix.size())
        return std::nullopt;
    // In "COM3:9600,N,8,1" the colon is at 4, so one character from index 3 is taken: "3".
    const std::string_view port = modeText.substr(kPrefix.size(), colon - kPrefix.size());
    if (port.empty() || port.size() > kMaxPortTextLength
        || !std::all_of(port.begin(), port.end(), isPrintableAscii))
        return std::nullopt;
    const auto settings = parseLineSettings(modeText.substr(colon + 1));
    if (!settings)
        return std::nullopt;
    return ModeText{std::string(port), *settings};
}

PortResolver::PortResolver(std::filesystem::path deviceDir) : deviceDir_(std::move(deviceDir)) {}

std::optional<std::filesystem::path> PortResolver::devicePath(std::string_view portText) const
{
    if (portText.empty() || portText.size() > kMaxPortTextLength
        || !std::all_of(portText.begin(), portText.end(), isPrintableAscii))
        return std::nullopt;
    if (portText.front() == '/')
        return std::filesystem::path(portText);
    // Must come before the name check, which digits would pass too: "0" or "257" is refused here
    // instead of becoming a file name.
    if (allDigits(portText)) {
        const auto number = wholeNumber(portText); // fails past int's range too
        if (!number || *number < 1 || *number > kMaxPortNumber)
            return std::nullopt;
        return deviceDir_ / ("ttyS" + std::to_string(*number - 1));
    }
    // With no '/' allowed and "." and ".." refused, the result stays directly inside deviceDir_.
    if (portText == "." || portText == ".." || !std::all_of(portText.begin(), portText.end(), isNameCharacter))
        return std::nullopt;
    return deviceDir_ / std::string(portText);
}

} // namespace acquisition
